/*
 * Checks how a kind's base numbers become its stats at a level, with and without the enhancements
 * the player owns. The tests write an enhancement count into the army record held by DataGateway,
 * ask getStatsByLevel for a result and compare its three stats. Those records are global, so the
 * fixture sets them up on a temporary folder before each test and drops them afterwards.
 */
#include "core/ArmyInfoInterface.h"

#include <gtest/gtest.h>

#include <string>

#include "data/DataGateway.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/Log.h"
#include "support/TestWorld.h"

namespace {

void expectStats(const ArmyStatInterface& stats, int atk, int def, int hp) {
    EXPECT_EQ(stats.atk, atk);
    EXPECT_EQ(stats.def, def);
    EXPECT_EQ(stats.hp, hp);
}

class ArmyInfoInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is set before Init so that the records start from this test's own empty
        // directory.
        engine::setDataFolder(data.path());
        DataGateway::Init();
    }
    void TearDown() override {
        DataGateway::player.reset();
        DataGateway::army.reset();
    }

    static void ownEnhancements(ArmyType kind, int count) {
        DataGateway::army->getUpgradeInfo(kind).enhanceUpgradeLevel = count;
    }

    testing_support::TempDir data;
    const ArmyInfoInterface swordman{ArmyType::Swordman, "Swordman", 130, 20, 1000};
};

TEST_F(ArmyInfoInterfaceTest, PlainStatsAreTheLevelTimesTheBaseAndLeaveTheEntryAlone) {
    ownEnhancements(ArmyType::Swordman, 3);  // ignored by the plain variant

    expectStats(swordman.getStatsByLevel(2, false), 260, 40, 2000);
    expectStats(swordman.getStatsByLevel(1, false), 130, 20, 1000);
    expectStats(swordman.baseStats, 130, 20, 1000);
}

TEST_F(ArmyInfoInterfaceTest, EnhancedStatsRaiseAttackThenDefenceThenHealth) {
    struct Case {
        int owned;
        int atk, def, hp;
    };
    // Level 2 gives 260, 40 and 2000. Each owned enhancement adds a tenth to one more stat: 1
    // gives 260 × 1.1 = 286, 2 also gives 40 × 1.1 = 44, and 3 also gives 2000 × 1.1 = 2200.
    const Case cases[] = {
        {0, 260, 40, 2000},  {1, 286, 40, 2000}, {2, 286, 44, 2000},
        {3, 286, 44, 2200},  {4, 260, 40, 2000},  // not a count the shop can reach: nothing is added
        {-1, 260, 40, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("owned " + std::to_string(c.owned));
        ownEnhancements(ArmyType::Swordman, c.owned);
        expectStats(swordman.getStatsByLevel(2, true), c.atk, c.def, c.hp);
    }
    expectStats(swordman.baseStats, 130, 20, 1000);
}

TEST_F(ArmyInfoInterfaceTest, EnhancementReadsTheRecordOfItsOwnKind) {
    const ArmyInfoInterface archer{ArmyType::Archer, "Archer", 100, 10, 500};
    ownEnhancements(ArmyType::Swordman, 3);
    ownEnhancements(ArmyType::Archer, 1);

    // One enhancement raises attack only, from 100 to 110; reading Swordman's three would also
    // give 11 and 550.
    expectStats(archer.getStatsByLevel(1, true), 110, 10, 500);
}

// The +10 % product is a float rounded half to even: 15 × 1.1 is 16.5 and gives 16 (rounding half
// up, or in double precision, gives 17), 25 × 1.1 is 27.5 and gives 28, and 55 × 1.1 is 60.5 in
// float but just above it in double.
TEST_F(ArmyInfoInterfaceTest, EnhancedStatsRoundTheSinglePrecisionProductHalfToEven) {
    ownEnhancements(ArmyType::Archer, 3);

    expectStats(ArmyInfoInterface(ArmyType::Archer, "Archer", 15, 25, 55).getStatsByLevel(1, true), 16, 28, 60);
}

TEST_F(ArmyInfoInterfaceTest, WithoutArmyRecordsEnhancedStatsArePlain) {
    DataGateway::army.reset();
    engine::LogCapture cap;

    expectStats(swordman.getStatsByLevel(2, true), 260, 40, 2000);
    EXPECT_EQ(cap.count(engine::LogLevel::Error), 1);
}

}  // namespace
