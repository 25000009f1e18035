#pragma once

#include <vector>

#include "core/ArmyType.h"

// Which kinds fight in close combat and which at range. Formations and combat ask `melee`.
class ArmyWeaponType final {
public:
    ArmyWeaponType() = delete;

    static const std::vector<ArmyType> melee;
    static const std::vector<ArmyType> range;
};
