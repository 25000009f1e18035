#pragma once

#include <string>

#include "core/ArmyStatInterface.h"
#include "core/ArmyType.h"

// One soldier kind of the catalogue: its display name and its level-1 stats.
struct ArmyInfoInterface final {
    std::string name;
    ArmyStatInterface baseStats;
    ArmyType type;

    ArmyInfoInterface(ArmyType aType, std::string typeName, int atk, int def, int hp);

    // The stats at `level`, as a new triple; the catalogue entry stays as it is. With `enhanced`,
    // the enhancements the player bought for this kind at its current level are added (the shop
    // shows these); soldiers in a level fight with the plain stats.
    ArmyStatInterface getStatsByLevel(int level, bool enhanced) const;

private:
    static int enhancementsOwned(ArmyType kind);
};
