/*
 * Exercises the desktop games service: signing in, reporting events, achievements and scores, and
 * the JSON record that carries them from one run to the next. The service is reached through the
 * global GamesService, and replacing that global over the same data folder stands for a restart of
 * the app. Answers to callers arrive on a later frame and the record is written in the background,
 * so tests run tw.frame() before they check answers and waitForWrites() before they look at the
 * file. The later tests put damaged, special or oversized records in place and check what is kept,
 * moved aside or refused.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "platform/engine/FileRead.h"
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
    // The service is global, so it is cleared lest its state reach the next test. gtest calls
    // TearDown() before it destroys the fixture's members, so tw is still alive here.
    void TearDown() override { GamesService::set(nullptr); }

    // The cast to a reference throws std::bad_cast if another kind of service is installed, so a
    // test cannot go on against the wrong one.
    DesktopGamesService& service() { return dynamic_cast<DesktopGamesService&>(GamesService::get()); }
    // As the app would start again: a new service over the same data folder.
    DesktopGamesService& restart() {
        // The new service is constructed before set() replaces the old one, so both exist for a
        // moment. References obtained from service() or an earlier restart() must not be used
        // after this.
        GamesService::set(std::make_unique<DesktopGamesService>());
        return service();
    }
    // Needed again after each restart before anything is reported, because the sign-in is not
    // stored. The frame delivers the answer. A failed ASSERT here leaves only this helper, not the
    // test that called it.
    void signIn() {
        service().authenticate([](SignInStatus) {});
        tw.frame();
        ASSERT_TRUE(service().isAuthenticated());
    }
    std::string file() const { return tw.data().file(DesktopGamesService::kFileName); }

    TestWorld tw;
};

// The callback must not run inside authenticate(), so callers can rely on their own code finishing
// first. Asking again when already signed in is answered too, again with Success and again through
// a frame.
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

    service().authenticate([&](SignInStatus s) { answers.push_back(s); });
    tw.frame();
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers.back(), SignInStatus::Success);
    EXPECT_TRUE(std::filesystem::is_empty(tw.data().path())) << "signing in writes nothing";
}

TEST_F(DesktopGamesServiceTest, ReportsBeforeSignInAreDropped) {
    LogCapture log;
    // Empty means not answered yet, which differs from an answer of false: an empty optional does
    // not compare equal to false, so the checks after the frame also prove that each callback ran.
    std::optional<bool> achieved, unlocked, posted;
    service().incrementEvent("event_a", 2);
    service().incrementAchievement("ach_a", 1, [&](bool ok) { achieved = ok; });
    service().unlockAchievement("ach_b", [&](bool ok) { unlocked = ok; });
    service().reportScore("board", 7, [&](bool ok) { posted = ok; });
    EXPECT_FALSE(achieved.has_value()) << "answers wait for the frame";
    tw.frame();
    EXPECT_EQ(achieved, false);
    EXPECT_EQ(unlocked, false);
    EXPECT_EQ(posted, false);
    // incrementEvent() takes no callback, so the log is the only place where a dropped event
    // shows.
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Games service: not signed in; event \"event_a\" is dropped"));
    EXPECT_EQ(service().eventCount("event_a"), 0u);
    EXPECT_EQ(service().achievementSteps("ach_a"), 0);
    EXPECT_FALSE(std::filesystem::exists(file()));
}

// Covers the rules for odd reports. An event step of 0 is accepted and enters the history, while
// an achievement step of 0 is refused with false. A score of 4 after 10 is answered with true but
// changes nothing, so the best stays 10 and no history line is added.
TEST_F(DesktopGamesServiceTest, EventsAchievementsAndScoresSurviveARestart) {
    signIn();
    std::vector<bool> answers;
    const auto note = [&](bool ok) { answers.push_back(ok); };
    service().incrementEvent("event_chests", 2);
    service().incrementEvent("event_chests", 3);
    service().incrementEvent("event_wins", 0);
    service().incrementAchievement("ach_clear", 1, note);
    service().unlockAchievement("ach_enemy", note);
    service().reportScore("board", 10, note);
    service().reportScore("board", 4, note);
    service().incrementAchievement("ach_clear", 0, note);
    tw.frame();
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true, true, false}));
    // Writing is not finished when the report calls return, so the file may be looked for only
    // after this.
    service().waitForWrites();
    ASSERT_TRUE(std::filesystem::exists(file()));

    // Totals and history can be read without signing in; only reports need it.
    DesktopGamesService& again = restart();
    EXPECT_EQ(again.eventCount("event_chests"), 5u);
    EXPECT_EQ(again.eventCount("event_wins"), 0u);
    EXPECT_EQ(again.achievementSteps("ach_clear"), 1);
    EXPECT_TRUE(again.isUnlocked("ach_enemy"));
    EXPECT_FALSE(again.isUnlocked("ach_clear"));
    EXPECT_EQ(again.bestScore("board"), 10);
    // A board without a score gives nullopt, so it cannot be mistaken for a best score of 0.
    EXPECT_EQ(again.bestScore("other"), std::nullopt);
    EXPECT_EQ(again.history(),
              (std::vector<std::string>{"event event_chests +2", "event event_chests +3", "event event_wins +0",
                                        "achievement ach_clear +1", "unlock ach_enemy", "score board 10"}))
        << "the reports in the order they came; refused and unchanged ones are not reports";

    signIn();
    service().incrementEvent("event_chests", 1);
    service().incrementAchievement("ach_clear", 2, note);
    // No waitForWrites() comes first: replacing the service must itself bring the pending reports
    // to disk, or the new one would read 5 and 1 instead of 5 + 1 = 6 and 1 + 2 = 3.
    restart();
    EXPECT_EQ(service().eventCount("event_chests"), 6u) << "steps add up across runs";
    EXPECT_EQ(service().achievementSteps("ach_clear"), 3);
    EXPECT_FALSE(std::filesystem::exists(file() + ".tmp")) << "written through a temporary, then renamed";
}

TEST_F(DesktopGamesServiceTest, ADamagedFileIsMovedAsideAndTheServiceStartsEmpty) {
    // Several of these hold a valid count of 4 for event_a beside the damaged part. The check for
    // 0 below shows that a record is taken whole or not at all, never salvaged in pieces.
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
        // Earlier copies are not overwritten: the first goes to ".broken", the second to
        // ".broken.1", the third to ".broken.2" and so on.
        const std::string aside = file() + ".broken" + (copies ? "." + std::to_string(copies) : "");
        EXPECT_TRUE(log.containsPart(LogLevel::Warning, "kept it as " + aside + " and starting empty")) << contents;
        EXPECT_FALSE(std::filesystem::exists(file())) << contents;
        EXPECT_EQ(tw.data().read(std::filesystem::path(aside).filename().string()), contents)
            << "kept as it was, for recovery by hand";
        ++copies;
    }

    signIn();
    service().incrementEvent("event_a", 1);
    service().waitForWrites();
    const nlohmann::json written = nlohmann::json::parse(tw.data().read(DesktopGamesService::kFileName));
    // The count is 1, not 4 + 1: nothing from the files moved aside leaks into the new record.
    EXPECT_EQ(written["events"]["event_a"], 1);
}

// Something that is no record where the record should be: read, it would hang the game (a FIFO),
// never end (/dev/zero) or freeze it (a huge file). Each is moved aside unread, with a warning,
// and the next report writes a record of its own in its place.
TEST_F(DesktopGamesServiceTest, ASpecialOrHugeFileIsMovedAsideUnreadAndReplacedByANewRecord) {
    struct Case {
        const char* name;
        // Puts the obstacle at the given path. It returns void, as the ASSERT inside the FIFO case
        // requires.
        std::function<void(const std::string&)> plant;
        const char* problem;
    };
    const Case cases[] = {
        {"FIFO", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, "it is a FIFO, not a file"},
        {"folder", [](const std::string& f) { std::filesystem::create_directory(f); }, "it is a folder, not a file"},
        {"link to /dev/zero", [](const std::string& f) { std::filesystem::create_symlink("/dev/zero", f); },
         "it is a character device, not a file"},
        {"over the bound",
         [](const std::string& f) {
             // The temporary stream is destroyed at the end of this statement, which flushes and
             // closes the file before it is resized. The new size is one byte over the bound, the
             // smallest that must be refused.
             std::ofstream(f) << "{\"events\": {}}";
             std::filesystem::resize_file(f, 1024 * 1024 + 1);  // the rest reads as zeros
         },
         "it holds more than 1 MiB, the most the games-service record may hold"},
    };
    int copies = 0;
    for (const Case& c : cases) {
        c.plant(file());
        LogCapture log;
        DesktopGamesService& fresh = restart();
        signIn();
        // The counter is tested before it is raised, so the first case gets no number and the
        // second, with copies now 2, gets ".1".
        const std::string aside = file() + ".broken" + (copies++ ? "." + std::to_string(copies - 1) : "");
        EXPECT_TRUE(log.contains(LogLevel::Warning, "Games service file " + file() + " cannot be read (" + c.problem +
                                                        "); kept it as " + aside + " and starting empty"))
            << c.name;
        // symlink_status() looks at the link itself. Following it would test /dev/zero, which
        // exists whether or not the link was moved.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(aside))) << c.name;
        fresh.incrementEvent("event_a", 1);
        fresh.waitForWrites();
        // Again without following links: the record must be a new regular file, not data written
        // through a link left in place.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file()))) << c.name;
        EXPECT_EQ(restart().eventCount("event_a"), 1u) << c.name;
        // Clears the path for the next case, since a FIFO or link cannot be created over an
        // existing file. The copies moved aside stay, which is why the numbers rise.
        std::filesystem::remove(file());
    }
}

TEST_F(DesktopGamesServiceTest, TheHistoryKeepsTheLatestReportsWithinItsSize) {
    signIn();
    const std::string longId(1000, 'e');
    // Each long report makes a line of 1010 bytes: "event ", an id of 1001 characters and " +1".
    // This many of them is sure to exceed the limit, so the oldest must go.
    const std::size_t reports = DesktopGamesService::kHistoryBytes / 1000 + 5;
    for (std::size_t i = 0; i < reports; ++i) service().incrementEvent(longId + std::to_string(i % 10), 1);
    service().incrementEvent("event_last", 1);
    DesktopGamesService& again = restart();
    std::size_t bytes = 0;
    for (const std::string& line : again.history()) bytes += line.size();
    EXPECT_LE(bytes, DesktopGamesService::kHistoryBytes);
    // Dropping whole lines from the front leaves a gap smaller than one line, 1010 bytes; 1100
    // allows a little slack.
    EXPECT_GT(bytes, DesktopGamesService::kHistoryBytes - 1100) << "only as much as needed went";
    EXPECT_EQ(again.history().back(), "event event_last +1");
    // The ids cycle through ten endings, so the one ending in 0 gets a tenth of the reports,
    // rounded up: 23 reports would give it those numbered 0, 10 and 20, which is 3.
    EXPECT_EQ(again.eventCount(longId + "0"), reports / 10 + (reports % 10 > 0 ? 1 : 0))
        << "the totals keep everything";
}

// A record that the game could not read back must not be written: it would be moved aside at
// the next start, totals and all. Here the totals alone fill the file once it is indented.
TEST_F(DesktopGamesServiceTest, ARecordTooLargeToReadBackIsNotWrittenAndTheFileStays) {
    nlohmann::json doc = {{"events", nlohmann::json::object()}};
    for (int i = 0; i < 80000; ++i) doc["events"]["e" + std::to_string(1000000 + i)] = 1;  // 12 bytes each
    const std::string compact = doc.dump();
    // The starting record must itself be readable, or it would be moved aside and the test would
    // prove nothing. Compact it takes about 1.04 million bytes, just under the 1,048,576 of 1 MiB,
    // so a line break for each of the 80000 entries is enough to push it over.
    ASSERT_LT(compact.size(), engine::mostBytesOf(engine::FileKind::GamesServiceRecord));
    tw.data().write(DesktopGamesService::kFileName, compact);
    signIn();
    LogCapture log;
    service().incrementEvent("event_a", 1);
    service().waitForWrites();
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Games service file " + file() +
                                                    ": the record is larger than 1 MiB; it is not written"));
    // Byte for byte the old file: the refused write must not truncate or partly replace it. The
    // new event is missing from disk as the price.
    EXPECT_EQ(tw.data().read(DesktopGamesService::kFileName), compact);
    EXPECT_EQ(restart().eventCount("e1000000"), 1u) << "still readable at the next start";
}

}  // namespace
