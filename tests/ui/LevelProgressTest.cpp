/*
 * Forces wins and losses on the build's own levels and checks the two things that can drift apart
 * afterwards: the progress written to player.dat and the level that Next or Replay opens. start()
 * writes the save and loads the main menu, open() then loads a level by index, and level() can be
 * used only once open() has found a level manager. Results come from direct calls to OnVictory()
 * and OnLose(), so no battle has to be fought.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/Global.h"
#include "data/DataGateway.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "platform/input/Input.h"
#include "platform/services/DesktopGamesService.h"
#include "services/GPGSIds.h"
#include "support/TestWorld.h"
#include "ui/UiManager.h"

using testing_support::TestWorld;

namespace {

// The game from the main menu on a player's save, playing the build's own levels: where a level
// won or lost leads, and what the saved progress becomes.
class LevelProgressTest : public ::testing::Test {
protected:
    void start(int savedLevel) {
        // The save must be on disk before the scene loads. Seven tutorial ids count as watched, so
        // their cards stay folded.
        tw.data().write("player.dat", R"({"level": )" + std::to_string(savedLevel) +
                                          R"(, "watchedTutorial": [0, 1, 2, 3, 4, 5, 6]})");
        tw.world().scenes().loadScene("MainMenu");
        tw.frames(3);
    }
    void open(int level) {
        GameManager::Instance().LoadSceneByIndex(level);
        tw.frames(3);
        ASSERT_TRUE(GameManager::Instance().currentLevelManager);
    }
    void click(const std::string& path) {
        engine::Input::injectClick(path);
        tw.frames(3);
    }
    LevelManager& level() { return *GameManager::Instance().currentLevelManager; }
    std::string scene() { return tw.world().activeScene().name(); }
    nlohmann::json saved() { return nlohmann::json::parse(tw.data().read("player.dat")); }

    TestWorld tw;
};

TEST_F(LevelProgressTest, AWinBelowTheSavedLevelLeavesItAndTheWayOnFollowsTheLevelPlayed) {
    start(6);
    open(0);
    EXPECT_EQ(level().currentLevelIndex, 0) << "the level's own number, not the player's";
    level().OnVictory();
    tw.frames(2);
    EXPECT_EQ(saved()["level"], 6) << "Level 6 is not skipped unplayed";
    EXPECT_EQ(GameManager::Instance().currentSceneIndex, 6);
    // The reward is looked up one above the level won: Level 0 pays the amount for 1, whatever
    // level is saved.
    EXPECT_EQ(saved()["gold"], Global::GetRewardGoldAtLevel(1, false)) << "the reward of Level 0 won";
    ASSERT_EQ(saved()["levelResults"].size(), 1u);
    EXPECT_EQ(saved()["levelResults"][0]["level"], 0);

    click("UI/AdsPopup/Buttons/SkipButton");
    click("UI/EngameMenu/buttons/Next");
    tw.frames(2);
    EXPECT_EQ(scene(), "Level 1") << "next is the level after the one won";

    auto& games = dynamic_cast<engine::services::DesktopGamesService&>(engine::services::GamesService::get());
    // The defeat is counted as a difference, so events reported earlier do not matter.
    const auto defeatsBefore = games.eventCount(GPGSIds::event_playerloose);
    level().OnLose();
    tw.frames(2);
    EXPECT_EQ(games.eventCount(GPGSIds::event_playerloose), defeatsBefore + 1) << "a defeat is reported";
    click("UI/EngameMenu/buttons/Replay");
    tw.frames(2);
    EXPECT_EQ(scene(), "Level 1") << "replay is the level just lost, not the saved one";
    EXPECT_EQ(saved()["level"], 6);
}

TEST_F(LevelProgressTest, WinningTheSavedLevelMovesTheProgressOn) {
    start(2);
    open(2);
    level().OnVictory();
    tw.frames(2);
    EXPECT_EQ(saved()["level"], 3);
    click("UI/AdsPopup/Buttons/SkipButton");
    // The save now says 3, so Replay must follow the level played, 2.
    click("UI/EngameMenu/buttons/Replay");
    EXPECT_EQ(scene(), "Level 2") << "replaying a level won plays it again";
}

}  // namespace
