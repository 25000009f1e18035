/*
 * Tests the desktop games service, which keeps event counts, achievements and best scores in a
 * JSON file in the test's data folder. Reports count only after signing in, and their answers
 * arrive through callbacks in the next frame. To prove that something was saved, a test replaces
 * the global service by a new one over the same folder and reads the values back. The file tests
 * then feed it broken contents and more reports than its history holds.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "platform/services/DesktopGamesService.h"
#include "support/TestWorld.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::services::DesktopGamesService;
using engine::services::GamesService;
using engine::services::SignInStatus;
using testing_support::TestWorld;

namespace {

class DesktopGamesServiceTest : public ::testing::Test {
protected:
    // The service lives in a global slot, so it is removed before the world and its data folder
    // are destroyed.
    void TearDown() override { GamesService::set(nullptr); }

    // Looks the service up afresh on each call, which keeps it right after a restart(). The cast
    // to a reference throws if the slot holds another kind of service.
    DesktopGamesService& service() { return dynamic_cast<DesktopGamesService&>(GamesService::get()); }
    // As the app would start again: a new service over the same data folder.
    DesktopGamesService& restart() {
        // The new service is built before set() is called, so while it is being built the old one
        // still exists. References to the old one end here.
        GamesService::set(std::make_unique<DesktopGamesService>());
        return service();
    }
    // Needed again after each restart(), since being signed in is not part of what is saved. It
    // returns nothing because a failing ASSERT leaves the function with a plain return.
    void signIn() {
        service().authenticate([](SignInStatus) {});
        tw.frame();
        ASSERT_TRUE(service().isAuthenticated());
    }
    std::string file() const { return tw.data().file(DesktopGamesService::kFileName); }

    TestWorld tw;
};

TEST_F(DesktopGamesServiceTest, SignInSucceedsOnTheNextFrame) {
    std::vector<SignInStatus> answers;
    service().configure({});
    service().activate();
    service().authenticate([&](SignInStatus s) { answers.push_back(s); });
    EXPECT_TRUE(answers.empty()) << "not from inside authenticate()";
    EXPECT_FALSE(service().isAuthenticated());
    tw.frame();
    EXPECT_EQ(answers, std::vector<SignInStatus>{SignInStatus::Success});
    EXPECT_TRUE(service().isAuthenticated());

    // Signing in a second time is not ignored: the caller gets its own answer, again with a frame
    // in between.
    service().authenticate([&](SignInStatus s) { answers.push_back(s); });
    tw.frame();
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers.back(), SignInStatus::Success);
    EXPECT_TRUE(std::filesystem::is_empty(tw.data().path())) << "signing in writes nothing";
}

TEST_F(DesktopGamesServiceTest, ReportsBeforeSignInAreDropped) {
    LogCapture log;
    // Empty until the callback runs, which tells an answer of false apart from no answer at all.
    std::optional<bool> achieved, unlocked, posted;
    // Events have no callback, so the warning in the log is the only sign that this one was
    // dropped.
    service().incrementEvent("event_a", 2);
    service().incrementAchievement("ach_a", 1, [&](bool ok) { achieved = ok; });
    service().unlockAchievement("ach_b", [&](bool ok) { unlocked = ok; });
    service().reportScore("board", 7, [&](bool ok) { posted = ok; });
    EXPECT_FALSE(achieved.has_value()) << "answers wait for the frame";
    tw.frame();
    EXPECT_EQ(achieved, false);
    EXPECT_EQ(unlocked, false);
    EXPECT_EQ(posted, false);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Games service: not signed in; event \"event_a\" is dropped"));
    EXPECT_EQ(service().eventCount("event_a"), 0u);
    EXPECT_EQ(service().achievementSteps("ach_a"), 0);
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(DesktopGamesServiceTest, EventsAchievementsAndScoresSurviveARestart) {
    signIn();
    std::vector<bool> answers;
    const auto note = [&](bool ok) { answers.push_back(ok); };
    service().incrementEvent("event_chests", 2);
    service().incrementEvent("event_chests", 3);
    // Adding 0 to an event is accepted and goes into the history as +0, whereas adding 0 steps to
    // an achievement, below, is refused.
    service().incrementEvent("event_wins", 0);
    service().incrementAchievement("ach_clear", 1, note);
    service().unlockAchievement("ach_enemy", note);
    service().reportScore("board", 10, note);
    // Lower than the 10 already there: the answer is still true, but the best score stays 10 and
    // the history gets no line.
    service().reportScore("board", 4, note);
    service().incrementAchievement("ach_clear", 0, note);
    tw.frame();
    // Four accepted reports and then the refused step count of 0; the three events give no
    // answers.
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true, true, false}));
    ASSERT_TRUE(std::filesystem::exists(file()));

    DesktopGamesService& again = restart();
    EXPECT_EQ(again.eventCount("event_chests"), 5u);
    EXPECT_EQ(again.eventCount("event_wins"), 0u);
    EXPECT_EQ(again.achievementSteps("ach_clear"), 1);
    EXPECT_TRUE(again.isUnlocked("ach_enemy"));
    // One step was added but no unlock was reported, and steps alone do not unlock.
    EXPECT_FALSE(again.isUnlocked("ach_clear"));
    EXPECT_EQ(again.bestScore("board"), 10);
    EXPECT_EQ(again.bestScore("other"), std::nullopt);
    EXPECT_EQ(again.history(),
              (std::vector<std::string>{"event event_chests +2", "event event_chests +3", "event event_wins +0",
                                        "achievement ach_clear +1", "unlock ach_enemy", "score board 10"}))
        << "the reports in the order they came; refused and unchanged ones are not reports";

    signIn();
    service().incrementEvent("event_chests", 1);
    service().incrementAchievement("ach_clear", 2, note);
    // No frame has run since the two reports, so they must be on disk without waiting for one. The
    // reference again belongs to the service replaced here, hence service() in the checks below.
    restart();
    EXPECT_EQ(service().eventCount("event_chests"), 6u) << "steps add up across runs";
    EXPECT_EQ(service().achievementSteps("ach_clear"), 3);
    EXPECT_FALSE(std::filesystem::exists(file() + ".tmp")) << "written through a temporary, then renamed";
}

TEST_F(DesktopGamesServiceTest, ADamagedFileIsMovedAsideAndTheServiceStartsEmpty) {
    // The last three rows hold a valid count of 4 beside the damaged part, yet 0 is expected for
    // them too: a file is taken whole or not at all.
    const char* damaged[] = {
        "{\"events\": {\"event_a\": 4",                                        // cut off mid-write
        "[1, 2, 3]",                                                           // not the record
        R"({"events": {"event_a": -1}})",                                      // not a count
        R"({"events": {"event_a": 4}, "achievements": {"x": {"steps": 1}}})",  // unlocked missing
        R"({"events": {"event_a": 4}, "history": "event event_a +4"})",        // history not a list
        R"({"events": {"event_a": 4}, "history": [4]})",                       // not a line of text
    };
    int copies = 0;
    for (const char* contents : damaged) {
        tw.data().write(DesktopGamesService::kFileName, contents);
        LogCapture log;
        DesktopGamesService& fresh = restart();
        EXPECT_EQ(fresh.eventCount("event_a"), 0u) << contents;
        // Earlier copies are not overwritten: the first is named .broken, the second .broken.1,
        // and the sixth .broken.5.
        const std::string aside = file() + ".broken" + (copies ? "." + std::to_string(copies) : "");
        EXPECT_TRUE(log.containsPart(LogLevel::Warning, "kept it as " + aside + " and starting empty")) << contents;
        EXPECT_FALSE(std::filesystem::exists(file())) << contents;
        EXPECT_EQ(tw.data().read(std::filesystem::path(aside).filename().string()), contents)
            << "kept as it was, for recovery by hand";
        ++copies;
    }

    // After the last damaged file the service must still work and write a good file under the
    // usual name.
    signIn();
    service().incrementEvent("event_a", 1);
    const nlohmann::json written = nlohmann::json::parse(tw.data().read(DesktopGamesService::kFileName));
    EXPECT_EQ(written["events"]["event_a"], 1);
}

TEST_F(DesktopGamesServiceTest, TheHistoryKeepsOnlyTheLatestReports) {
    signIn();
    // Five more than fit, each under its own name, so a history line tells which report it was.
    // Reports 0 to 4 fall out and event_5 becomes the oldest.
    const std::size_t reports = DesktopGamesService::kHistoryLength + 5;
    for (std::size_t i = 0; i < reports; ++i) service().incrementEvent("event_" + std::to_string(i), 1);
    DesktopGamesService& again = restart();
    ASSERT_EQ(again.history().size(), DesktopGamesService::kHistoryLength);
    EXPECT_EQ(again.history().front(), "event event_5 +1") << "the oldest went first";
    EXPECT_EQ(again.history().back(), "event event_" + std::to_string(reports - 1) + " +1");
    EXPECT_EQ(again.eventCount("event_0"), 1u) << "the totals keep everything";
}

}  // namespace
