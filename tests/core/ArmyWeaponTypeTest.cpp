#include "core/ArmyWeaponType.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

bool listed(const std::vector<ArmyType>& kinds, ArmyType kind) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Formations and combat pick one way of fighting per kind, so every fighting kind needs exactly one.
TEST(ArmyWeaponTypeTest, EveryFightingKindFightsEitherInMeleeOrAtRange) {
    const std::pair<ArmyType, bool> kinds[] = {
        {ArmyType::Swordman, true}, {ArmyType::Archer, false}, {ArmyType::GoblinEnemy, true}};
    for (const auto& [kind, melee] : kinds) {
        SCOPED_TRACE(armyTypeName(kind));
        EXPECT_EQ(listed(ArmyWeaponType::melee, kind), melee);
        EXPECT_EQ(listed(ArmyWeaponType::range, kind), !melee);
    }
    EXPECT_FALSE(listed(ArmyWeaponType::melee, ArmyType::unknown));
    EXPECT_FALSE(listed(ArmyWeaponType::range, ArmyType::unknown));
}

}  // namespace
