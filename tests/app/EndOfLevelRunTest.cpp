#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/RunGame.h"
#include "support/TestWorld.h"

using testing_support::runGame;
using testing_support::RunResult;
using testing_support::TempDir;

namespace {

const std::string kLevel = std::string(HOOKBRIDGE_FIXTURES_DIR) + "/battle/BattleLevel.json";

// The real program plays the battle fixture to its victory by a script, and the player answers
// the video offer; the saved profile and the games-service file show what the end of the level
// paid and reported. The fixture is not a level of the build, so the reward is that of level 0.
struct RunCase {
    const char* name;
    const char* ads;
    const char* answer;  // the script's clicks after the victory
    int gold;
    bool moneyRewardReported;
};

class EndOfLevelRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(EndOfLevelRunTest, TheProfileHoldsTheRewardTheAnswerEarned) {
    const RunCase& c = GetParam();
    TempDir data;
    data.write("script.json", std::string(R"({"events": [
        {"t": 1.0, "click": "Phase 1/BattlePopup/Canvas/Start"},
        {"t": 12.0, "click": "Phase 2/BattlePopup/Canvas/Start"})") +
                                  c.answer + "]}");
    const RunResult r = runGame("--headless --seconds 34 --ads " + std::string(c.ads) + " --scene '" + kLevel +
                                "' --input '" + data.file("script.json") + "' --data-dir '" + data.path() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
    const auto player = nlohmann::json::parse(data.read("player.dat"));
    EXPECT_EQ(player["gold"], c.gold) << r.output;
    const auto games = nlohmann::json::parse(data.read("gamesservice.json"));
    EXPECT_EQ(games["events"]["event_reachednewlevel"], 1);
    EXPECT_EQ(games["events"].contains("event_moneyrewardearned"), c.moneyRewardReported);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, EndOfLevelRunTest,
    ::testing::Values(
        RunCase{"NoThanks", "ready", R"(, {"t": 24.0, "click": "UI/AdsPopup/Buttons/SkipButton"})", 30, false},
        RunCase{"WatchToTheEnd", "ready", R"(, {"t": 24.0, "click": "UI/AdsPopup/Buttons/AdsButton"})", 60, true},
        RunCase{"SkipTheVideoThenNoThanks", "ready",
                R"(, {"t": 24.0, "click": "UI/AdsPopup/Buttons/AdsButton"},
                                 {"t": 26.0, "click": "AdsOverlay/Skip"},
                                 {"t": 27.0, "click": "UI/AdsPopup/Buttons/SkipButton"})",
                30, false}),
    [](const ::testing::TestParamInfo<RunCase>& p) { return std::string(p.param.name); });

}  // namespace
