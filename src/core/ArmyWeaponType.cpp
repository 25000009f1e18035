/*
 * Sorts the soldier kinds into two lists; ArmyType::unknown is in neither.
 */
#include "core/ArmyWeaponType.h"

const std::vector<ArmyType> ArmyWeaponType::melee{ArmyType::Swordman, ArmyType::GoblinEnemy};
const std::vector<ArmyType> ArmyWeaponType::range{ArmyType::Archer};
