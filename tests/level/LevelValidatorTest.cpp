/*
 * Plants one fault at a time in a copy of a shipped level and checks that the validator names the
 * file, entity and field at fault. The helpers find entities by name in the parsed JSON and return
 * references into it, so a fault edits the document in place before it is written to a temporary
 * directory and validated. They throw when a name is not found, so a renamed entity in the level
 * fails the test instead of planting nothing. The last test runs the same kind of check through
 * the game's command line and its exit code.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "level/LevelValidator.h"
#include "support/RunGame.h"
#include "support/TestWorld.h"

using testing_support::TempDir;
using testing_support::TestWorld;

namespace {

using json = nlohmann::json;
const std::string kLevel = std::string(HOOKBRIDGE_ASSETS_DIR) + "/scenes/Level 2.json";

// Parses the file anew on each call, so a fault planted in one copy never reaches another test.
json readLevel() {
    std::ifstream in(kLevel);
    return json::parse(in);
}

// The child of `e` (or of the scene's top level) along a path of names.
json& child(json& e, const std::string& path) {
    json* node = &e;
    std::size_t start = 0;
    while (start <= path.size()) {
        // The last name has no slash after it, so the end is clamped to the path's length. For
        // "Phase 1/Rope" the ends are 7 and 12, and the next start of 13 stops the loop.
        // Unclamped, npos + 1 would wrap to 0 and start the path over.
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, end - start);
        // The document holds its entities under "entities", an entity holds its own under
        // "children". If neither key is there, the lookup adds a null "children", which loops zero
        // times and leads to the throw below.
        json& list = node->contains("entities") ? (*node)["entities"] : (*node)["children"];
        json* next = nullptr;
        // There is no break, so among siblings of the same name the last one is taken.
        for (json& c : list)
            if (c.value("name", "") == name) next = &c;
        if (!next) throw std::runtime_error("no " + path);
        node = next;
        start = end + 1;
    }
    return *node;
}

void removeChild(json& doc, const std::string& parent, const std::string& name) {
    json& list = child(doc, parent)["children"];
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->value("name", "") == name) {
            // Erasing invalidates the iterator, so the function returns at once, and only the
            // first match is removed.
            list.erase(it);
            return;
        }
    throw std::runtime_error("no " + parent + "/" + name);
}

json& componentOf(json& e, const std::string& type) {
    for (json& c : e["components"])
        if (c["type"] == type) return c;
    throw std::runtime_error("no " + type);
}

// One planted fault: how the copy of the level is broken and the line that must name it.
struct Planted {
    std::string name;
    std::function<void(json&)> breakIt;
    // Slash path from the scene's top level; empty when the fault belongs to no single entity, as
    // with a missing camera.
    std::string entity;
    std::string field;
    std::string what;  // part of the message
};

// Lets GoogleTest print a parameter by its name instead of dumping its raw bytes.
std::ostream& operator<<(std::ostream& os, const Planted& p) { return os << p.name; }

const std::vector<Planted> kFaults = {
    {"UnknownField", [](json& d) { child(d, "Phase 2/Battle")["components"][0]["enemyToSpawnn"] = json::array(); },
     "Phase 2/Battle", "BattleArea.enemyToSpawnn", "no field"},
    {"WrongType", [](json& d) { componentOf(child(d, "Phase 1"), "PhaseManager")["moveCameraSpeed"] = "fast"; },
     "Phase 1", "PhaseManager.moveCameraSpeed", "number"},
    {"MissingTemplate", [](json& d) { child(d, "Phase 1/Far Cliff")["template"] = "Prefabs/Puzzle/GroundBlok"; },
     "Phase 1/Far Cliff", "template", "no template at \"Prefabs/Puzzle/GroundBlok\""},
    {"PhasesOutOfOrder", [](json& d) { child(d, "Phase 2")["position"] = json::array({-24, 0}); },
     "Phase 2", "position", "runs after \"Phase 1\""},
    {"PhaseNamedOutOfOrder",
     [](json& d) { d = json::parse(std::regex_replace(d.dump(), std::regex("Phase 2"), "Phase 0")); },
     "Phase 1", "position", "runs after \"Phase 0\""},
    {"PuzzleWithoutRope", [](json& d) { removeChild(d, "Phase 1", "Rope"); },
     "Phase 1", "RopeBridge", "needs a rope"},
    {"PuzzleWithoutCheckpoint", [](json& d) { removeChild(d, "Phase 1", "Checkpoint"); },
     "Phase 1", "CheckpointManager", "needs a checkpoint"},
    {"PuzzleWithoutChests", [](json& d) { removeChild(d, "Phase 1", "Big Chest 1"); },
     "Phase 1", "RewardChest", "chest gold"},
    {"HookWithoutItsRope", [](json& d) {
         // Nulls two fields: bodyToMove on the EndPoint child, through the rope's overrides, and
         // EndPoint in the rope's own RopeBridge. The report is expected on the second.
         child(d, "Phase 1/Rope")["overrides"]["EndPoint"] = json{{"components", json::array({json{
             {"type", "DragableObject"}, {"bodyToMove", nullptr}}})}};
         child(d, "Phase 1/Rope")["components"] = json::array({json{{"type", "RopeBridge"}, {"EndPoint", nullptr}}});
     },
     "Phase 1/Rope", "RopeBridge.EndPoint", "no hook"},
    {"CheckpointOutOfView", [](json& d) { child(d, "Phase 1/Checkpoint")["position"] = json::array({9.5, 2}); },
     "Phase 1/Checkpoint", "position", "out of the view at 4:3"},
    {"BattleWithoutEnemies", [](json& d) { child(d, "Phase 2/Battle")["components"][0]["enemyToSpawn"] = json::array(); },
     "Phase 2/Battle", "BattleArea.enemyToSpawn", "needs enemies"},
    {"BattleWithoutAnchor", [](json& d) { child(d, "Phase 2/Battle")["components"][0].erase("enemySpawnPos"); },
     "Phase 2/Battle", "BattleArea.enemySpawnPos", "no place to line up"},
    {"BattleWithoutPopup", [](json& d) { removeChild(d, "Phase 2", "BattlePopup"); },
     "Phase 2", "StartBattlePhasePopup", "start popup"},
    // A phase's end clears the hazards under it: one under no phase is never cleared, one under
    // "Phase 1" that stands where "Phase 2" plays is gone before it could play.
    {"HazardUnderNoPhase",
     [](json& d) {
         d["entities"].push_back(json{{"template", "Prefabs/Hazards/Spinner"}, {"name", "Stray Spinner"},
                                      {"position", json::array({1, 2})}});
     },
     "Stray Spinner", "tag", "under no phase"},
    {"HazardInAnotherPhasesPlace",
     [](json& d) {
         // The expected message depends on the level's layout: the centre of "Phase 2" lies at 24
         // as seen from "Phase 1", and 23 - 24 gives the -1.00.
         child(d, "Phase 1")["children"].push_back(json{{"template", "Prefabs/Hazards/Spinner"},
                                                        {"name", "Far Spinner"}, {"position", json::array({23, 2})}});
     },
     "Phase 1/Far Spinner", "position", "stands where \"Phase 2\" plays (-1.00 from its centre) but is under \"Phase 1\""},
    {"NoCamera", [](json& d) { child(d, "Main Camera")["tag"] = "Untagged"; }, "", "Camera", "no main camera"},
};

class PlantedFaultTest : public ::testing::TestWithParam<Planted> {};

// A copy of a shipped level with one field broken is reported with its file, entity and field,
// and the unbroken copy checks out (so the fault found is the one planted).
TEST_P(PlantedFaultTest, IsReportedWithFileEntityAndField) {
    TestWorld tw;
    TempDir dir;
    const std::string file = dir.file("Level 7.json");
    json doc = readLevel();
    // Written from the parsed document rather than copied, so the sound and the broken file go
    // through the same dump and differ only by the fault.
    dir.write("Level 7.json", doc.dump());
    engine::Log::setEcho(false);
    EXPECT_TRUE(LevelValidator::validateFile(file).empty()) << "the copy as shipped checks out";

    GetParam().breakIt(doc);
    dir.write("Level 7.json", doc.dump());
    const std::vector<LevelValidator::Fault> faults = LevelValidator::validateFile(file);
    // Comes before the first ASSERT, which returns from the test on failure and would skip a later
    // restore.
    engine::Log::setEcho(true);
    ASSERT_FALSE(faults.empty());
    bool found = false;
    std::string all;
    for (const auto& f : faults) {
        all += f.line() + "\n";
        // One broken field may raise several faults, so a single one matching entity, field and
        // message part is enough; the rest are gathered to explain a failure.
        if (f.entity == GetParam().entity && f.field == GetParam().field &&
            f.what.find(GetParam().what) != std::string::npos) {
            found = true;
            EXPECT_EQ(f.file, file);
            // With an empty entity the two colons meet, as in "Level 7.json::Camera: " followed by
            // the message.
            EXPECT_EQ(f.line(), file + ":" + f.entity + ":" + f.field + ": " + f.what);
        }
    }
    EXPECT_TRUE(found) << all;
}

// GoogleTest needs these names to be unique and free of spaces, which is why the entries in the
// table are written as single words.
INSTANTIATE_TEST_SUITE_P(LevelValidator, PlantedFaultTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Planted>& param) { return param.param.name; });

// The command line: the whole build checks out; a broken file is one line and exit code 1.
TEST(LevelValidatorTest, TheCommandLineChecksTheBuildAndFailsOnAFault) {
    const auto build = testing_support::runGame("--validate");
    EXPECT_EQ(build.exitCode, 0) << build.output;

    TempDir dir;
    json doc = readLevel();
    child(doc, "Phase 2/Battle")["components"][0]["enemyToSpawn"] = json::array();
    dir.write("Level 7.json", doc.dump());
    // The quotes keep the spaces in the file names from splitting the arguments. The sound file
    // goes in the same call, so one faulty file among several must be enough for exit code 1.
    const auto broken = testing_support::runGame("--validate '" + dir.file("Level 7.json") + "' '" + kLevel + "'");
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.output.find(dir.file("Level 7.json") +
                                 ":Phase 2/Battle:BattleArea.enemyToSpawn: a battle needs enemies"),
              std::string::npos)
        << broken.output;
    // A fault line begins with the path and a colon, so the sound file's path may still appear
    // elsewhere in the output.
    EXPECT_EQ(broken.output.find(kLevel + ":"), std::string::npos) << "the sound file has no fault";
}

}  // namespace
