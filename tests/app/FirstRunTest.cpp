#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/Global.h"
#include "support/RunGame.h"
#include "support/TestWorld.h"

namespace {

// A new player's first session, by injected input alone: the main menu's tutorial cards, play,
// Level 0 won with its recorded moves (the level's hint cards dismissed on the way), the video
// offer passed by, the victory menu's next button, and the game closed in Level 1.
TEST(FirstRunTest, ANewPlayerWinsLevelZeroTakesTheRewardAndGoesOnToLevelOne) {
    testing_support::TempDir data;
    const std::string script = std::string(HOOKBRIDGE_REPLAYS_DIR) + "/first-run.json";
    const auto run = testing_support::runGame("--headless --data-dir '" + data.path() + "' --input '" + script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("level \"Level 0\" ended: victory"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("in scene \"Level 1\""), std::string::npos) << "it quits in Level 1\n" << run.output;

    const auto saved = nlohmann::json::parse(data.read("player.dat"), nullptr, false);
    ASSERT_TRUE(saved.is_object()) << data.read("player.dat");
    EXPECT_EQ(saved["level"], 1);
    // Level 0's one chest carries the level's whole chest gold; the victory menu pays the reward
    // of the level the player now stands on; the skipped video doubles nothing.
    const int expected = Global::GetRewardGoldAtLevel(0, true) + Global::GetRewardGoldAtLevel(1, false);
    EXPECT_EQ(saved["gold"], expected);
    EXPECT_EQ(saved["watchedTutorial"], nlohmann::json::array({0, 1, 5, 6})) << "each card dismissed once";
}

}  // namespace
