/*
 * Checks where a checkpoint sends arriving soldiers and which characters an enemy holder gathers.
 * Both tests set the army before starting the level, then run a frame so the components can look
 * up what they need in the scene, and read the results from their public fields.
 */
#include <gtest/gtest.h>

#include "level/BattleEnemyHolder.h"
#include "level/CheckpointManager.h"
#include "level/LevelFlowFixture.h"

using level_test::LevelFlowFixture;

namespace {

class CheckpointManagerTest : public LevelFlowFixture {};

TEST_F(CheckpointManagerTest, SevenArrivalsLineUpLeftOfTheGatheringPointRaisedAboveTheirFeet) {
    setArmy({{ArmyType::Swordman, 7}});
    LevelManager& lm = startLevel(puzzlePhase("Phase1") + R"(,{"name": "Checkpoint", "position": [9, 1],
        "components": [{"type": "CheckpointManager"}], "children": [{"name": "GartheredPoint", "position": [1, 0.5]}]})");
    tw.frame();  // the checkpoint reads its gathering point on its first frame
    auto* checkpoint = tw.world().findObjectsOfType<CheckpointManager>().front();
    ASSERT_EQ(lm.armyList.size(), 7u);
    // The gathering point lies at 9 + 1 = 10 across and 1 + 0.5 = 1.5 up. Places run left in steps
    // of 0.2 by order of arrival, so the seventh soldier (i = 6) is sent to x = 8.8, and with y
    // raised by half of 0.4 to 1.7.
    for (int i = 0; i < 7; ++i) {
        Character& soldier = character(lm.armyList[i]);
        checkpoint->pickCharacter(soldier.entity());
        EXPECT_NEAR(soldier.moveToTargetPoint.x, 10.0f - 0.2f * i, 1e-4f) << i;
        EXPECT_NEAR(soldier.moveToTargetPoint.y, 1.5f + 0.5f * kOriginAboveFeet, 1e-4f) << i;
        EXPECT_FLOAT_EQ(soldier.moveToTargetPoint.z, 0.0f);
        EXPECT_EQ(soldier.currentState, Character::State::moveToPoint) << "sent walking to its place";
    }
}

TEST_F(CheckpointManagerTest, TheEnemyHolderCollectsTheCharactersBelowIt) {
    setArmy({});
    startLevel(R"({"name": "Holder", "components": [{"type": "BattleEnemyHolder"}],
                   "children": [{"name": "G1", "components": [{"type": "Character", "selfFaction": "EnemyArmy"}]},
                                {"name": "Group", "children": [{"name": "G2", "components": [{"type": "Character"}]}]}]},
                  {"name": "Outside", "components": [{"type": "Character"}]})");
    tw.frame();
    const auto* holder = tw.world().findObjectsOfType<BattleEnemyHolder>().front();
    ASSERT_EQ(holder->enemyList.size(), 2u);
    EXPECT_EQ(holder->enemyList[0]->entity().name(), "G1");
    // G2 sits one level deeper, under Group, so finding it shows that the search goes past direct
    // children.
    EXPECT_EQ(holder->enemyList[1]->entity().name(), "G2");
}

}  // namespace
