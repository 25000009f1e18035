/*
 * Hands the program a plan of timed finger moves for each phase with `--probe` and checks the JSON
 * line it prints about the run. The helper probe writes the plan, plays the hazard fixture
 * headless and picks that line out of the output, and the tests read it field by field. Command
 * lines meant to be refused are run directly, as only their exit code and message matter.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/RunGame.h"
#include "support/TestWorld.h"

namespace {

using json = nlohmann::json;
using testing_support::TempDir;

const std::string kLevel = std::string(HOOKBRIDGE_FIXTURES_DIR) + "/hazards/TwoPhaseHazards.json";

struct ProbeRun {
    int exitCode = -1;
    json line;  // the probe's line, null without one
    std::string output;
};

ProbeRun probe(const json& plan, const std::string& seconds = "30") {
    TempDir dir;
    dir.write("plan.json", plan.dump());
    const auto r = testing_support::runGame("--headless --data-dir '" + dir.path() + "/data' --scene '" + kLevel +
                                            "' --probe '" + dir.file("plan.json") + "' --seconds " + seconds);
    ProbeRun run{r.exitCode, nullptr, r.output};
    const std::size_t at = r.output.find("probe {");
    // Skips the six characters of "probe " so that the text starts at the brace, and stops before
    // the line break: found at 10 with the break at 50, it takes 34 characters from 16. Without a
    // break the rest of the output is taken. Text that does not parse gives a discarded value
    // instead of an exception, which is no object either, so the callers' is_object check catches
    // both a missing and a broken line.
    if (at != std::string::npos)
        run.line = json::parse(r.output.substr(at + 6, r.output.find('\n', at) - at - 6), nullptr, false);
    return run;
}

// A new player's two soldiers, the finger held away from the hooks (they lie on their
// checkpoints) once each phase's camera has arrived: the player reports both phases, the spikes
// of the second touching each soldier once, and the geometry relative to each phase.
TEST(LevelProbeTest, ReportsEachPhaseWithTheHazardsThatTouchedASoldier) {
    // json::array keeps a phase's single move a list; bare braces around one element can be read
    // as the element itself.
    const ProbeRun run = probe({{"phases",
                                 {{"Phase 1", json::array({{{"t", 0.2}, {"down", {0, -3}}}})},
                                  {"Phase 2", json::array({{{"t", 1.5}, {"down", {0, -3}}}})}}}});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(run.line.is_object()) << run.output;
    EXPECT_EQ(run.line["outcome"], "victory");
    EXPECT_EQ(run.line["survivors"], 2);
    const json& phases = run.line["phases"];
    // Checked before indexing, since reading past the end of a const JSON array is undefined.
    ASSERT_EQ(phases.size(), 2u) << phases.dump();
    EXPECT_EQ(phases[0]["name"], "Phase 1");
    EXPECT_EQ(phases[0]["outcome"], "completed");
    EXPECT_TRUE(phases[0]["hazards"].empty());
    EXPECT_EQ(phases[1]["name"], "Phase 2");
    EXPECT_EQ(phases[1]["outcome"], "completed");
    EXPECT_EQ(phases[1]["soldiers"], 2);
    EXPECT_EQ(phases[1]["lost"], 0) << "one hit costs 1000 minus defence";
    // Comparing the whole object also shows that no other hazard touched a soldier.
    EXPECT_EQ(phases[1]["hazards"], json({{"Phase 2/Spikes", 2}}));
    EXPECT_TRUE(phases[1]["hooked"]);
    EXPECT_GT(phases[1]["startFrame"].get<int>(), phases[0]["startFrame"].get<int>());

    const json& geometry = run.line["geometry"];
    ASSERT_EQ(geometry.size(), 2u);
    const json& g = geometry[1];
    // JSON numbers are compared exactly, without a tolerance, so moving anything in the fixture or
    // printing other digits changes these results.
    EXPECT_EQ(g["centre"], json::array({24.0, 0.0}));
    EXPECT_EQ(g["anchor"], json::array({-7.4, -1.0})) << "relative to the phase";
    EXPECT_EQ(g["hook"], json::array({9.2, -0.55}));
    EXPECT_EQ(g["hazards"], json::array({{{"name", "Spikes"}, {"at", {-5.6, -0.971}}}}));
    EXPECT_EQ(g["zone"].size(), 4u);
    EXPECT_EQ(g["solids"].size(), 4u) << "two cliffs, the chasm floor and the stepping stone: " << g["solids"].dump();
}

// "stopAfter" ends the run when that phase is over; without moves the phase is unfinished when
// the plan's time is up.
TEST(LevelProbeTest, StopsAfterAPhaseAndTellsAnUnfinishedPhase) {
    const ProbeRun stopped = probe({{"phases", {{"Phase 1", json::array({{{"t", 0.2}, {"down", {0, -3}}}})}}},
                                    {"stopAfter", "Phase 1"}});
    ASSERT_TRUE(stopped.line.is_object()) << stopped.output;
    EXPECT_EQ(stopped.line["outcome"], "stopped");
    EXPECT_EQ(stopped.line["phases"].size(), 1u);

    // The plan's own 4 seconds run out well before the 30 that probe gives the whole run.
    const ProbeRun idle = probe({{"phases", json::object()}, {"seconds", 4}});
    ASSERT_TRUE(idle.line.is_object()) << idle.output;
    EXPECT_EQ(idle.line["outcome"], "unfinished");
    EXPECT_EQ(idle.line["phases"][0]["outcome"], "unfinished");
    EXPECT_TRUE(idle.line["phases"][0]["hooked"]) << "the fixture's hook lies on its checkpoint";
}

TEST(LevelProbeTest, ABadPlanOrNoLevelIsABadCommandLine) {
    TempDir dir;
    // The second move lies at 1, before the first at 2; the level is given below, so the order is
    // the only fault.
    dir.write("bad.json", R"({"phases": {"Phase 1": [{"t": 2, "up": true}, {"t": 1, "up": true}]}})");
    const auto bad = testing_support::runGame("--headless --data-dir '" + dir.path() + "/data' --level 0 --probe '" +
                                              dir.file("bad.json") + "'");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("--probe: " + dir.file("bad.json") + ": Phase 1: moves are listed in time order"),
              std::string::npos)
        << bad.output;
    // The plan is still the bad one, yet the missing level must be told.
    const auto noLevel = testing_support::runGame("--headless --probe '" + dir.file("bad.json") + "'");
    EXPECT_EQ(noLevel.exitCode, 2);
    EXPECT_NE(noLevel.output.find("needs the level to play"), std::string::npos) << noLevel.output;
}

}  // namespace
