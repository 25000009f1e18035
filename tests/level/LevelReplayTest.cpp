#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "support/RunGame.h"
#include "support/TestWorld.h"

using testing_support::TempDir;

namespace {

namespace fs = std::filesystem;
const fs::path kReplays = HOOKBRIDGE_REPLAYS_DIR;

// What a recorded replay says about itself: the level, its save and how long to play.
struct Replay {
    int level = -1;
    std::string file;
    std::string save;
    double seconds = 0.0;
    std::vector<double> phaseEnds;  // when the moves of each phase are over
    nlohmann::json doc;
};

Replay loadReplay(int level) {
    Replay r;
    r.level = level;
    r.file = (kReplays / ("level-" + std::to_string(level) + ".json")).string();
    std::ifstream in(r.file);
    r.doc = nlohmann::json::parse(in, nullptr, false);
    if (r.doc.is_discarded()) return r;
    r.save = (kReplays / r.doc.value("save", std::string())).string();
    r.seconds = r.doc.value("seconds", 0.0);
    r.phaseEnds = r.doc.value("phaseEnds", std::vector<double>{});
    return r;
}

// Every level-N.json beside the test's replays, in level order.
std::vector<int> recordedLevels() {
    std::vector<int> levels;
    for (int n = 0; n < 1000; ++n)
        if (fs::exists(kReplays / ("level-" + std::to_string(n) + ".json"))) levels.push_back(n);
    return levels;
}

struct PlayResult {
    int exitCode = -1;
    std::vector<std::string> outcomes;  // the level-end lines, in order
    std::string output;
    nlohmann::json savedPlayer;
};

// Plays the replay once, headless, from a fresh copy of its save.
PlayResult play(const Replay& replay, const std::string& script) {
    TempDir data;
    fs::copy(replay.save, data.path(), fs::copy_options::recursive);
    const auto result = testing_support::runGame("--headless --data-dir '" + data.path() + "' --level " +
                                                 std::to_string(replay.level) + " --input '" + script +
                                                 "' --seconds " + std::to_string(replay.seconds));
    PlayResult run;
    run.exitCode = result.exitCode;
    run.output = result.output;
    static const std::regex outcome(
        R"(level "Level \d+" ended: (victory|defeat) after \d+ frames, state hash [0-9a-f]{16})");
    for (auto it = std::sregex_iterator(result.output.begin(), result.output.end(), outcome);
         it != std::sregex_iterator(); ++it)
        run.outcomes.push_back(it->str());
    std::ifstream player(data.file("player.dat"));
    run.savedPlayer = nlohmann::json::parse(player, nullptr, false);
    return run;
}

class LevelReplayTest : public ::testing::TestWithParam<int> {};

// The recorded moves win the level from the save a player has by then, the level ends once, and
// a second run ends on the very same line: same frame count, same characters, same profile.
TEST_P(LevelReplayTest, WinsFromItsSaveTheSameWayTwice) {
    const Replay replay = loadReplay(GetParam());
    ASSERT_FALSE(replay.doc.is_discarded()) << replay.file << " is not JSON";
    ASSERT_EQ(replay.doc.value("level", -1), replay.level) << replay.file;
    ASSERT_TRUE(fs::is_directory(replay.save)) << "no save " << replay.save;
    ASSERT_GT(replay.seconds, 0.0);
    const std::string name = "\"Level " + std::to_string(replay.level) + "\"";

    const PlayResult first = play(replay, replay.file);
    EXPECT_EQ(first.exitCode, 0) << first.output;
    ASSERT_EQ(first.outcomes.size(), 1u) << first.output;
    EXPECT_EQ(first.outcomes[0].rfind("level " + name + " ended: victory after ", 0), 0u) << first.outcomes[0];
    EXPECT_EQ(first.savedPlayer.value("level", -1), replay.level + 1) << "the win advances the saved level";

    const PlayResult second = play(replay, replay.file);
    ASSERT_EQ(second.outcomes.size(), 1u) << second.output;
    EXPECT_EQ(second.outcomes[0], first.outcomes[0]);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelReplayTest, ::testing::ValuesIn(recordedLevels()),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return "Level" + std::to_string(param.param);
                         });

}  // namespace

namespace {

// The replays are not winning by themselves: "Level 5" with its moves cut after its first phase
// (the soldiers cross the first rope, then nobody drags the second hook) ends in no victory.
TEST(LevelReplayHonestyTest, Level5CutShortAfterTheFirstPhaseIsNoVictory) {
    Replay replay = loadReplay(5);
    ASSERT_FALSE(replay.doc.is_discarded());
    ASSERT_GE(replay.phaseEnds.size(), 2u) << "Level 5 has more than one phase";
    nlohmann::json cut = replay.doc;
    nlohmann::json kept = nlohmann::json::array();
    for (const auto& e : replay.doc["events"])
        if (e["t"].get<double>() <= replay.phaseEnds[0] + 1e-9) kept.push_back(e);
    ASSERT_LT(kept.size(), replay.doc["events"].size());
    cut["events"] = kept;
    TempDir dir;
    dir.write("cut.json", cut.dump());

    const PlayResult whole = play(replay, replay.file);
    ASSERT_EQ(whole.outcomes.size(), 1u) << whole.output;
    EXPECT_NE(whole.outcomes[0].find("victory"), std::string::npos) << "the whole replay wins";
    const PlayResult run = play(replay, dir.file("cut.json"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const std::string& line : run.outcomes) EXPECT_EQ(line.find("victory"), std::string::npos) << line;
    EXPECT_NE(run.output.find("phase \"Phase 2\" started"), std::string::npos) << "the first phase was won";
    EXPECT_EQ(run.savedPlayer.value("level", -1), 5) << "the saved level stays";
}

}  // namespace

namespace {

std::string readFile(const std::string& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The campaign replays beside the level replays, one per purchase plan: campaign.json and
// campaign-NAME.json.
std::vector<std::string> campaignReplays() {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(kReplays)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("campaign", 0) == 0 && entry.path().extension() == ".json") files.push_back(name);
    }
    std::sort(files.begin(), files.end());
    return files;
}

class CampaignReplayTest : public ::testing::TestWithParam<std::string> {};

// A new player plays the whole campaign from the main menu: every level won in order, each on the
// frame it ends on when played alone, the army bought in the army popup between levels with only
// the gold the levels paid. Every purchase of
// the plan went through (a refused one changes nothing), so the army on disk at the end is the
// plan's (the replay states the plan's outcome and its level count), and the profile stands at
// the level after the last.
TEST_P(CampaignReplayTest, ANewPlayerWinsEveryLevelBuyingTheArmyOnTheWay) {
    const std::string file = (kReplays / GetParam()).string();
    std::ifstream in(file);
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << file;
    const int levels = doc.value("levels", 0);
    ASSERT_GE(levels, 10) << "the campaign names how many levels it plays";
    ASSERT_EQ(levels, static_cast<int>(recordedLevels().size())) << "one recorded replay per level";
    const nlohmann::json army = doc.value("army", nlohmann::json::object());
    ASSERT_TRUE(army.contains("Swordman") && army.contains("Archer") && army.contains("armyLimit")) << file;
    TempDir data;
    const auto result = testing_support::runGame("--headless --data-dir '" + data.path() + "' --input '" + file +
                                                 "' --seconds " + std::to_string(doc.value("seconds", 0)));
    EXPECT_EQ(result.exitCode, 0);

    // Each level ends on the frame it ends on from its own save in a fresh process, as the
    // replay states: what was played before it changes nothing of its play.
    const std::vector<int> frames = doc.value("levelFrames", std::vector<int>{});
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(levels)) << "the frame each level ends on";
    static const std::regex outcome(R"re(level "Level (\d+)" ended: (victory|defeat) after (\d+) frames)re");
    std::vector<int> won;
    for (auto it = std::sregex_iterator(result.output.begin(), result.output.end(), outcome);
         it != std::sregex_iterator(); ++it) {
        EXPECT_EQ((*it)[2].str(), "victory") << it->str();
        const int level = std::stoi((*it)[1].str());
        won.push_back(level);
        if (level >= 0 && level < levels) {
            EXPECT_EQ(std::stoi((*it)[3].str()), frames[static_cast<std::size_t>(level)]) << it->str();
        }
    }
    std::vector<int> all(static_cast<std::size_t>(levels));
    for (int i = 0; i < levels; ++i) all[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(won, all) << "each level once, in order";
    EXPECT_EQ(result.output.find("[error]"), std::string::npos) << "every press found its button";

    const auto player = nlohmann::json::parse(readFile(data.file("player.dat")), nullptr, false);
    EXPECT_EQ(player.value("level", -1), levels);
    EXPECT_GE(player.value("gold", -1), 0);
    EXPECT_EQ(player.value("armyLimit", -1), army["armyLimit"].get<int>());
    const auto record = [&](const std::string& name) {
        return nlohmann::json::parse(readFile(data.file(name)), nullptr, false);
    };
    for (const char* kind : {"Swordman", "Archer"}) {
        const std::string k = kind;
        const auto& want = army[k];  // [trained, level, enhancements]
        EXPECT_EQ(record("armyTrained" + k + ".dat").value("amount", -1), want[0].get<int>()) << k;
        EXPECT_EQ(record("armyUpgraded" + k + ".dat").value("upgradeLevel", -1), want[1].get<int>()) << k;
        EXPECT_EQ(record("armyUpgraded" + k + ".dat").value("enhanceUpgradeLevel", -1), want[2].get<int>()) << k;
    }
    // The plan is a real one: by the end the army is more than the new player's two soldiers.
    EXPECT_GT(army["Swordman"][0].get<int>() + army["Archer"][0].get<int>(), 2);
}

INSTANTIATE_TEST_SUITE_P(Plans, CampaignReplayTest, ::testing::ValuesIn(campaignReplays()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             std::string name;
                             for (char c : param.param.substr(0, param.param.size() - 5))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

// Two purchase plans that differ for real win the campaign: each replay states its plan and the
// army it ends with, and no two end with the same army.
TEST(CampaignReplayTest, TwoPlansEndWithDifferentArmies) {
    std::vector<nlohmann::json> armies;
    for (const std::string& name : campaignReplays()) {
        std::ifstream in(kReplays / name);
        const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << name;
        ASSERT_TRUE(doc.contains("plan")) << name << " names its plan";
        armies.push_back(doc.value("army", nlohmann::json::object()));
    }
    ASSERT_GE(armies.size(), 2u) << "two purchase plans, each with its campaign replay";
    for (std::size_t i = 0; i < armies.size(); ++i)
        for (std::size_t j = i + 1; j < armies.size(); ++j) EXPECT_NE(armies[i], armies[j]);
}

}  // namespace
