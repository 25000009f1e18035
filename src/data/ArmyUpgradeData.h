#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "core/ArmyType.h"

// How far one soldier kind is upgraded, saved in "armyUpgraded<Kind>.dat".
struct ArmyUpgradeData final {
    // The kind's ArmyType number.
    int type;
    // Soldiers of the kind are spawned at this level.
    int upgradeLevel;
    // Enhancements bought at the current level, 0 to 3: attack, then defence, then health.
    int enhanceUpgradeLevel;

    ArmyUpgradeData(ArmyType armyType, int upgradeLvl, int enhanceLvl);
};

void to_json(nlohmann::ordered_json& doc, const ArmyUpgradeData& data);
std::string readRecord(const nlohmann::ordered_json& doc, ArmyUpgradeData& data);
// A level the game has soldiers for (1 to 6) and 0 to 3 enhancements.
void clampLoaded(ArmyUpgradeData& data, std::vector<std::string>& notes);
