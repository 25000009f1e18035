/*
 * Checks that getValueOfType maps each enhancement type to its stat, with Start sharing health
 * with Hp; the values 7, 3 and 90 all differ, so a mixed-up mapping cannot pass.
 */
#include "core/ArmyStatInterface.h"

#include <gtest/gtest.h>

namespace {

TEST(ArmyStatInterfaceTest, EachEnhancementReadsItsStatAndStartReadsHealth) {
    const ArmyStatInterface stats(7, 3, 90);
    const std::pair<EnhanceUpgradeType, int> cases[] = {{EnhanceUpgradeType::Atk, 7},
                                                        {EnhanceUpgradeType::Def, 3},
                                                        {EnhanceUpgradeType::Hp, 90},
                                                        {EnhanceUpgradeType::Start, 90}};
    for (const auto& [type, value] : cases) {
        SCOPED_TRACE(static_cast<int>(type));
        EXPECT_EQ(stats.getValueOfType(type), value);
    }
}

}  // namespace
