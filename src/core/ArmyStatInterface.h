#pragma once

#include "core/EnhanceUpgradeType.h"

// An attack/defence/health triple: a kind's base stats, or its stats at some level.
struct ArmyStatInterface final {
    int atk;
    int def;
    int hp;

    ArmyStatInterface(int attack, int defend, int health);

    // The stat an enhancement raises. Start owns none, and the shop shows health for it.
    int getValueOfType(EnhanceUpgradeType enhanceType) const;
};
