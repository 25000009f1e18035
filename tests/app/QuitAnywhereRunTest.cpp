/*
 * Drives the game as a separate headless process and judges it by what it leaves on disk. Each
 * test hands a list of timed clicks ending in a quit to play, which stores it as a script in the
 * test's temporary directory and runs the game with that same directory for its data. The exit
 * code is asserted first, so a crashed run is not mistaken for a profile with wrong values.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/RunGame.h"
#include "support/TestWorld.h"

using testing_support::runGame;
using testing_support::RunResult;
using testing_support::TempDir;

namespace {

// The real program, quit by closing its window where a player might: what the player chose or
// earned up to then is in the saved profile.
RunResult play(const TempDir& data, const std::string& args, const std::string& events) {
    // The events arrive as bare comma-separated objects; the enclosing array is added here.
    data.write("script.json", R"({"events": [)" + events + "]}");
    return runGame("--headless " + args + " --input '" + data.file("script.json") + "' --data-dir '" + data.path() +
                   "'");
}

TEST(QuitAnywhereRunTest, SwitchesFlippedInTheMainMenuSurviveClosingTheWindow) {
    TempDir data;
    const RunResult r = play(data, "--seconds 10", R"(
        {"t": 1.0, "click": "MainMenuUI/OptionButton"},
        {"t": 1.5, "click": "UI/GameSettingMenu/MusicEnableButton"},
        {"t": 2.0, "click": "UI/GameSettingMenu/SoundEnableButton"},
        {"t": 2.5, "quit": true})");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(data.exists("player.dat")) << r.output;
    const auto player = nlohmann::json::parse(data.read("player.dat"));
    EXPECT_EQ(player["music"], false);
    EXPECT_EQ(player["sound"], false);
}

// The quit at 24 s comes ten seconds before the time limit, so closing the window ends the run.
TEST(QuitAnywhereRunTest, ClosingTheWindowAtTheVideoOfferKeepsTheLevelsReward) {
    TempDir data;
    const std::string level = std::string(HOOKBRIDGE_FIXTURES_DIR) + "/battle/BattleLevel.json";
    const RunResult r = play(data, "--seconds 34 --scene '" + level + "'", R"(
        {"t": 1.0, "click": "Phase 1/BattlePopup/Canvas/Start"},
        {"t": 12.0, "click": "Phase 2/BattlePopup/Canvas/Start"},
        {"t": 24.0, "quit": true})");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Without the victory line, missing gold could simply mean a lost battle.
    ASSERT_NE(r.output.find("ended: victory"), std::string::npos) << r.output;
    const auto player = nlohmann::json::parse(data.read("player.dat"));
    EXPECT_EQ(player["level"], 1) << "the level was won";
    EXPECT_EQ(player["gold"], 30) << "and its reward paid with it";
}

}  // namespace
