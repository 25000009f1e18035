/*
 * Loads a battle level, takes the first player soldier, and changes one thing at a time on it and
 * on the saved profile, checking that the state hash leaves a base value and returns once the
 * change is undone. The checks share that one base, so an edit left in place would spoil those
 * after it. The end pins the text of the level-end line.
 */
#include <gtest/gtest.h>

#include "characters/Character.h"
#include "data/DataGateway.h"
#include "data/PlayerDataGateway.h"
#include "level/GameManager.h"
#include "level/LevelOutcome.h"
#include "support/TestWorld.h"

using testing_support::TestWorld;

namespace {

const std::string kLevel = std::string(HOOKBRIDGE_FIXTURES_DIR) + "/battle/BattleLevel.json";

// The hash tells runs apart by what they left behind: any soldier's health, place or state, and
// the saved profile. Unchanged state hashes the same.
TEST(LevelOutcomeTest, TheStateHashFollowsTheCharactersAndTheProfile) {
    TestWorld tw;
    tw.world().scenes().loadScene("MainMenu");
    tw.frames(2);
    GameManager::Instance().LoadScene(kLevel);
    tw.frames(3);
    ASSERT_FALSE(GameManager::Instance().playerArmyOnScene.empty());
    Character& soldier = *GameManager::Instance().playerArmyOnScene.front();

    // No frames run from here on, so only the test's own edits can move the hash.
    const std::uint64_t base = LevelOutcome::stateHash();
    EXPECT_EQ(LevelOutcome::stateHash(), base);

    soldier._currentHp -= 1;
    EXPECT_NE(LevelOutcome::stateHash(), base) << "health";
    soldier._currentHp += 1;
    EXPECT_EQ(LevelOutcome::stateHash(), base);

    const engine::Vec3 at = soldier.entity().position();
    soldier.entity().setPosition({at.x + 0.01f, at.y, at.z});
    EXPECT_NE(LevelOutcome::stateHash(), base) << "a hundredth of a unit";
    // Restores the saved copy, since subtracting 0.01 again could round to a slightly different
    // float.
    soldier.entity().setPosition(at);
    EXPECT_EQ(LevelOutcome::stateHash(), base);

    const Character::State state = soldier.currentState;
    soldier.currentState = Character::State::celebrate;
    EXPECT_NE(LevelOutcome::stateHash(), base) << "state";
    soldier.currentState = state;

    DataGateway::player->data.gold += 5;
    EXPECT_NE(LevelOutcome::stateHash(), base) << "the profile's gold";
    DataGateway::player->data.gold -= 5;
    EXPECT_EQ(LevelOutcome::stateHash(), base);

    EXPECT_EQ(LevelOutcome::line("Level 3", true, 2210, 0x9f3c0a61d2e4b785ull),
              "level \"Level 3\" ended: victory after 2210 frames, state hash 9f3c0a61d2e4b785");
    // A hash of 1 shows the zero padding to sixteen digits.
    EXPECT_EQ(LevelOutcome::line("Level 0", false, 7, 0x1ull),
              "level \"Level 0\" ended: defeat after 7 frames, state hash 0000000000000001");
}

}  // namespace
