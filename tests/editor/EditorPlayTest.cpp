#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "editor/LevelDocument.h"
#include "editor/MyLevels.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/Resources.h"
#include "support/RunGame.h"
#include "support/TestWorld.h"

using nlohmann::json;
using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

const fs::path kReplays = HOOKBRIDGE_REPLAYS_DIR;

json readJson(const fs::path& file) {
    std::ifstream in(file);
    return json::parse(in, nullptr, false);
}

std::vector<std::string> outcomes(const std::string& output) {
    static const std::regex line(R"(level "[^"]+" ended: (victory|defeat) after \d+ frames, state hash [0-9a-f]{16})");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    return found;
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// Plays a replay headless on a level file, from a fresh copy of a save.
std::vector<std::string> playOn(const std::string& levelFile, const std::string& replay, const std::string& save,
                                double seconds, std::string* output = nullptr) {
    TempDir data;
    fs::copy(save, data.path(), fs::copy_options::recursive);
    const auto run = testing_support::runGame("--headless --data-dir " + quoted(data.path()) + " --scene " +
                                              quoted(levelFile) + " --input " + quoted(replay) + " --seconds " +
                                              std::to_string(seconds));
    if (output) *output = run.output;
    return outcomes(run.output);
}

class ShippedLevelRoundTrip : public ::testing::TestWithParam<int> {};

// A shipped level opened in the editor and saved as one of My levels is the same level: the same
// tree, and its recorded solution ends on the same line when played on the saved copy.
TEST_P(ShippedLevelRoundTrip, OpensAndSavesBackUnchangedInMeaning) {
    const int level = GetParam();
    testing_support::TestWorld tw;
    const std::string name = "Level " + std::to_string(level);
    const json shipped = readJson(engine::Resources::root() + "/scenes/" + name + ".json");
    LevelDocument doc;
    std::string error;
    ASSERT_TRUE(doc.open(shipped, error)) << error;
    ASSERT_TRUE(MyLevels::save(name, doc.scene(), nullptr, error)) << error;
    json again, replay;
    ASSERT_TRUE(MyLevels::load(name, again, replay, error)) << error;
    EXPECT_EQ(again, shipped);

    const fs::path replayFile = kReplays / ("level-" + std::to_string(level) + ".json");
    const json r = readJson(replayFile);
    const std::string save = (kReplays / r.value("save", std::string())).string();
    const double seconds = r.value("seconds", 0.0);
    // The shipped level by its number, and the saved copy by its file: the same line.
    TempDir data;
    fs::copy(save, data.path(), fs::copy_options::recursive);
    const auto original = testing_support::runGame("--headless --data-dir " + quoted(data.path()) + " --level " +
                                                   std::to_string(level) + " --input " + quoted(replayFile.string()) +
                                                   " --seconds " + std::to_string(seconds));
    const std::vector<std::string> before = outcomes(original.output);
    const std::vector<std::string> after = playOn(MyLevels::levelFile(name), replayFile.string(), save, seconds);
    ASSERT_EQ(before.size(), 1u) << original.output;
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0], before[0]);
}

std::vector<int> shippedLevels() {
    std::vector<int> levels;
    const json build = readJson(fs::path(HOOKBRIDGE_ASSETS_DIR) / "scenes" / "build.json");
    for (const json& path : build.value("scenes", json::array())) {
        const std::string p = path.get<std::string>();
        const std::string stem = fs::path(p).stem().string();
        if (stem.rfind("Level ", 0) == 0 && fs::exists(kReplays / ("level-" + stem.substr(6) + ".json")))
            levels.push_back(std::stoi(stem.substr(6)));
    }
    return levels;
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelRoundTrip, ::testing::ValuesIn(shippedLevels()),
                         [](const ::testing::TestParamInfo<int>& p) { return "Level" + std::to_string(p.param); });

// The player's moves in the editor, as an input script: pieces from the palette dragged to their
// places (the layout of the boulder level of tests/fixtures/editor), a test-play won with the moves
// recorded for that level's first phase, back to the editor and save.
json makeAndWinLevel() {
    json events = json::array();
    double t = 0.5;
    const auto click = [&](const std::string& path) {
        events.push_back({{"t", t}, {"click", path}});
        t += 0.2;
    };
    const auto drag = [&](double ax, double ay, double bx, double by) {
        events.push_back({{"t", t}, {"pointer", "down"}, {"world", {ax, ay}}});
        for (int i = 1; i <= 4; ++i) {
            t += 0.05;
            events.push_back({{"t", t}, {"pointer", "move"}, {"world", {ax + (bx - ax) * i / 4, ay + (by - ay) * i / 4}}});
        }
        t += 0.05;
        events.push_back({{"t", t}, {"pointer", "up"}});
        t += 0.2;
    };
    const std::string palette = "Editor/EditorUI/Palette/Buttons/Add ";
    click(palette + "ground");
    drag(0, 0, -8, -4);
    click(palette + "ground");
    drag(0, 0, 8, -4);
    click(palette + "boulder");
    drag(0, 0, 0, -0.25);
    click(palette + "laser");
    drag(0, 0, 0, -4.5);
    click(palette + "chest");
    drag(0, 0, -2.25, 0.75);
    click(palette + "rope");
    drag(0, 0, -5.25, -1);
    drag(-2.25, -0.6, -4, -0.5);  // the hook's start, by its handle
    click(palette + "checkpoint");
    drag(0, 0, 6, -1);
    click("Editor/EditorUI/Play");
    const double play = t;
    const json level12 = readJson(fs::path(HOOKBRIDGE_SOURCE_DIR) / "tests/fixtures/editor/boulder-moves.json");
    const double firstPhaseEnd = level12["phaseEnds"][0].get<double>();
    for (json e : level12["events"]) {
        if (e["t"].get<double>() > firstPhaseEnd) break;
        e["t"] = play + e["t"].get<double>() + 0.05;
        if (e.contains("world") && e["world"] == json::array({-4.1, -0.55})) e["world"] = {-4.0, -0.5};
        events.push_back(e);
    }
    t = play + firstPhaseEnd + 6.0;
    click("Rehearsal/RehearsalUI/End/Back");
    t += 1.5;
    click("Editor/EditorUI/Save");
    return json{{"events", events}, {"seconds", t + 0.5}};
}

// Made in the editor from nothing: the level is won in test-play, so it is saved verified with its
// replay; it passes the validator, and the kept replay wins it headless from its own save.
TEST(EditorPlay, ALevelMadeInTheEditorIsVerifiedValidatesAndItsReplayWins) {
    TempDir data, scripts;
    const json flow = makeAndWinLevel();
    scripts.write("flow.json", flow.dump());
    const auto made = testing_support::runGame("--headless --data-dir " + quoted(data.path()) + " --edit --input " +
                                               quoted(scripts.file("flow.json")) + " --seconds " +
                                               std::to_string(flow["seconds"].get<double>()));
    ASSERT_EQ(made.exitCode, 0) << made.output;
    EXPECT_NE(made.output.find("test-play ended: victory, the level is verified"), std::string::npos) << made.output;
    // Test-play saved nothing of the player's: no level won, no gold.
    EXPECT_FALSE(fs::exists(data.file("player.dat")) && readJson(data.file("player.dat")).value("gold", 0) > 0);

    const std::string levels = data.file("levels");
    const std::string level = levels + "/My level.json", replay = levels + "/My level.replay.json";
    ASSERT_TRUE(fs::exists(level)) << made.output;
    ASSERT_TRUE(fs::exists(replay)) << made.output;
    const json kept = readJson(replay);
    EXPECT_TRUE(kept.value("verified", false));
    EXPECT_EQ(kept.value("save", ""), "My level.save");
    EXPECT_EQ(kept["army"], json::array({"Swordman:1:3"}));

    const auto validated = testing_support::runGame("--validate " + quoted(level));
    EXPECT_EQ(validated.exitCode, 0) << validated.output;

    std::string output;
    const std::vector<std::string> ended =
        playOn(level, replay, levels + "/My level.save", kept.value("seconds", 0.0), &output);
    ASSERT_EQ(ended.size(), 1u) << output;
    EXPECT_EQ(ended[0].rfind("level \"My level\" ended: victory", 0), 0u) << ended[0];
}

// Esc in a test-play goes back to the editor, as its Back button does (not to the pause menu of
// a level), and the editor comes back with what it held.
TEST(EditorPlay, EscInATestPlayGoesBackToTheEditor) {
    TempDir data, scripts;
    const json script{{"events",
                       {{{"t", 0.5}, {"click", "Editor/EditorUI/Palette/Buttons/Add chest"}},
                        {{"t", 0.8}, {"click", "Editor/EditorUI/Play"}},
                        {{"t", 3.0}, {"key", "Escape"}},
                        {{"t", 4.5}, {"click", "Editor/EditorUI/Undo"}},
                        {{"t", 5.0}, {"quit", true}}}}};
    scripts.write("esc.json", script.dump());
    const auto run = testing_support::runGame("--headless --data-dir " + quoted(data.path()) + " --edit --input " +
                                              quoted(scripts.file("esc.json")) + " --seconds 8");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("phase \"Phase 1\" started"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("test-play: back to the editor"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("nothing to click at Editor/EditorUI/Undo"), std::string::npos)
        << "the editor was not back: " << run.output;
}

// Closing the window keeps what was made: the editor saves as it goes, never asking.
TEST(EditorPlay, ClosingTheWindowKeepsTheLevel) {
    TempDir data, scripts;
    const json script{{"events",
                       {{{"t", 0.5}, {"click", "Editor/EditorUI/Palette/Buttons/Add chest"}},
                        {{"t", 0.8}, {"click", "Editor/EditorUI/Palette/Buttons/Add laser"}},
                        {{"t", 1.2}, {"quit", true}}}}};
    scripts.write("close.json", script.dump());
    const auto run = testing_support::runGame("--headless --data-dir " + quoted(data.path()) + " --edit --input " +
                                              quoted(scripts.file("close.json")) + " --seconds 5");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json kept = readJson(data.file("levels/My level.json"));
    ASSERT_TRUE(kept.is_object()) << run.output;
    const std::string text = kept.dump();
    EXPECT_NE(text.find("Prefabs/Puzzle/RewardChest"), std::string::npos);
    EXPECT_NE(text.find("Prefabs/Hazards/Laser"), std::string::npos);
}

}  // namespace
