/*
 * Drives the GPGS component through level results, rewards and puzzle phases, and checks what
 * comes out at the games service. The fixture runs a headless world; loading the main menu and
 * running a few frames signs the component in. Reports are then checked in three places: the
 * counters the service holds, the history in its JSON file, and the captured log. The service is
 * shared through a static, so a test that installs its own must do so before the scene loads, and
 * the fixture clears it afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "level/LevelManager.h"
#include "level/PhaseManager.h"
#include "platform/services/DesktopGamesService.h"
#include "services/GPGS.h"
#include "services/GPGSIds.h"
#include "support/TestWorld.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::services::DesktopGamesService;
using engine::services::GamesService;
using engine::services::SignInStatus;
using testing_support::TestWorld;

namespace {

// The games service as the game meets it at start: the main menu scene brings the GPGS component,
// which signs in on its first frame.
class GPGSTest : public ::testing::Test {
protected:
    // Drops whatever service the test left in the static. The refusing service below refers to a
    // vector local to its test body, so it must not stay installed for the next test.
    void TearDown() override { GamesService::set(nullptr); }

    // Three frames are enough because the sign-in starts on the component's first frame and is
    // answered on the next. The function has to return void for ASSERT_TRUE to compile in it.
    void startSignedIn() {
        tw.world().scenes().loadScene("MainMenu");
        tw.frames(3);
        ASSERT_TRUE(GPGS::Instance().gpgs_activated);
    }
    // The cast is to a reference, so it throws std::bad_cast while another kind of service is
    // installed. A test with its own service has to keep its own reference instead.
    DesktopGamesService& service() { return dynamic_cast<DesktopGamesService&>(GamesService::get()); }
    // What the file on disk holds once the service's writes are done, as a new run would read it.
    nlohmann::json file() {
        // Without this wait the read could come before the last report is on disk. A missing file
        // reads as an empty string, which parse rejects with an exception, so tests that expect no
        // file check exists() instead.
        service().waitForWrites();
        return nlohmann::json::parse(tw.data().read(DesktopGamesService::kFileName));
    }
    std::vector<std::string> historyOnDisk() { return file().at("history").get<std::vector<std::string>>(); }

    TestWorld tw;
};

TEST_F(GPGSTest, SignsInOnItsFirstFrameWithTheServiceConfiguredForTheGame) {
    LogCapture log;
    startSignedIn();
    EXPECT_TRUE(GPGS::Instance().activatedSocialPlatform != nullptr);
    EXPECT_TRUE(service().isActivated());
    EXPECT_FALSE(service().config().requestServerAuthCode);
    EXPECT_TRUE(log.contains(LogLevel::Info, "Signing in to the games service"));
    EXPECT_TRUE(log.contains(LogLevel::Info, "Signed in to the games service"));
}

// One won level with the totals expected afterwards, starting from a service with nothing
// reported. An empty history means that no file may exist.
struct LevelCase {
    int level;
    // Steps added to the incremental achievement: a tenth of the level for 10 to 50, as in 4 for
    // level 40, and 0 for the other levels listed.
    long long clearSteps;
    bool newEnemyUnlocked;
    // Expected count of the new-level event: 1 for the listed levels below 50, 0 from 50 upwards.
    unsigned long long reachedNewLevel;
    std::vector<std::string> history;
};

class GPGSLevelTest : public GPGSTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(GPGSLevelTest, AWonLevelMovesTheAchievementsAndCountsTheLevelInThatOrder) {
    const LevelCase& c = GetParam();
    startSignedIn();
    GPGS::Instance().ALevelFinished(c.level, true);
    tw.frame();
    EXPECT_EQ(service().achievementSteps(GPGSIds::achievement_clear_the_game), c.clearSteps);
    EXPECT_EQ(service().isUnlocked(GPGSIds::achievement_what_a_new_enemy), c.newEnemyUnlocked);
    EXPECT_EQ(service().eventCount(GPGSIds::event_reachednewlevel), c.reachedNewLevel);
    // With no report there is no file to parse, so its absence is checked. The wait comes first,
    // so that a write still under way cannot be missed.
    if (c.history.empty()) {
        service().waitForWrites();
        EXPECT_FALSE(tw.data().exists(DesktopGamesService::kFileName)) << "nothing reported, nothing written";
    } else {
        EXPECT_EQ(historyOnDisk(), c.history);
    }
}

// The cases sit around the limits. Level 10 alone unlocks the second achievement, 50 still gives 5
// steps but no event, and 51 and 60 give nothing. Level 0 divides by ten as well, yet only its
// event is reported.
INSTANTIATE_TEST_SUITE_P(
    Levels, GPGSLevelTest,
    ::testing::Values(
        LevelCase{10,
                  1,
                  true,
                  1,
                  {"achievement achievement_clear_the_game +1", "unlock achievement_what_a_new_enemy",
                   "event event_reachednewlevel +1"}},
        LevelCase{20, 2, false, 1, {"achievement achievement_clear_the_game +2", "event event_reachednewlevel +1"}},
        LevelCase{40, 4, false, 1, {"achievement achievement_clear_the_game +4", "event event_reachednewlevel +1"}},
        LevelCase{50, 5, false, 0, {"achievement achievement_clear_the_game +5"}},
        LevelCase{3, 0, false, 1, {"event event_reachednewlevel +1"}},
        LevelCase{0, 0, false, 1, {"event event_reachednewlevel +1"}}, LevelCase{51, 0, false, 0, {}},
        LevelCase{60, 0, false, 0, {}}),
    [](const ::testing::TestParamInfo<LevelCase>& p) { return "Level" + std::to_string(p.param.level); });

TEST_F(GPGSTest, WinningEveryTenthLevelAddsFifteenStepsInAll) {
    startSignedIn();
    // Steps add up over the calls: 1 + 2 + 3 + 4 + 5 = 15. Levels 10 to 40 count the event once
    // each and 50 does not, which makes 4.
    for (int level = 10; level <= 50; level += 10) GPGS::Instance().ALevelFinished(level, true);
    tw.frame();
    EXPECT_EQ(service().achievementSteps(GPGSIds::achievement_clear_the_game), 15);
    EXPECT_EQ(service().eventCount(GPGSIds::event_reachednewlevel), 4u);
}

TEST_F(GPGSTest, ReportsReachTheFileInTheOrderTheGameMadeThem) {
    LogCapture log;
    startSignedIn();
    GPGS& gpgs = GPGS::Instance();
    // A lost level reports the single loss event and no achievement, so the expected list below
    // has one entry for this call and three for the won level 10.
    gpgs.ALevelFinished(4, false);
    gpgs.AnReviveRewardEarned();
    gpgs.AnMoneyRewardEarned();
    gpgs.ALevelFinished(10, true);
    tw.frame();
    EXPECT_EQ(historyOnDisk(), (std::vector<std::string>{
                                   "event event_playerloose +1",
                                   "event event_reviverewardearned +1",
                                   "event event_moneyrewardearned +1",
                                   "achievement achievement_clear_the_game +1",
                                   "unlock achievement_what_a_new_enemy",
                                   "event event_reachednewlevel +1",
                               }));
    // The totals are stored beside the history under the same ids. Each file() call waits, reads
    // and parses anew, so these lines see the file as it is at that moment.
    EXPECT_EQ(file()["events"]["event_playerloose"], 1);
    EXPECT_TRUE(file()["achievements"]["achievement_what_a_new_enemy"]["unlocked"].get<bool>());
    for (const char* line : {"event_playerloose increased", "event_reviverewardearned increased",
                             "event_moneyrewardearned increased", "event_reachednewlevel increased"})
        EXPECT_TRUE(log.contains(LogLevel::Info, line)) << line;
}

TEST_F(GPGSTest, APuzzlePhaseReportsTheLevelsChestCountsEvenWhenThereAreNone) {
    startSignedIn();
    engine::Entity& holder = tw.world().createEntity("Level");
    LevelManager& level = holder.addComponent<LevelManager>();
    engine::Entity& phaseEntity = tw.world().createEntity("Phase 1");
    PhaseManager& phase = phaseEntity.addComponent<PhaseManager>();
    // The phase gets its level by hand, because no scene wires them here. The chest counts
    // reported are the ones held by this LevelManager.
    phase.currentLevelManager = &level;

    LogCapture log;
    GPGS::Instance().APuzzlePhaseEnded(phase);
    // A count of zero is still sent as an event with +0, so the history has two entries rather
    // than none.
    EXPECT_EQ(historyOnDisk(),
              (std::vector<std::string>{"event event_chestappeared +0", "event event_collectchest +0"}));
    EXPECT_TRUE(log.contains(LogLevel::Info, "event_chestappeared increased by 0"));
    EXPECT_TRUE(log.contains(LogLevel::Info, "event_collectchest increased by 0"));

    // The second call adds to the totals of the first: 0 + 3 chests appeared and 0 + 2 collected.
    level.chestLoaded = 3;
    level.chestPicked = 2;
    GPGS::Instance().APuzzlePhaseEnded(phase);
    EXPECT_EQ(service().eventCount(GPGSIds::event_chestappeared), 3u);
    EXPECT_EQ(service().eventCount(GPGSIds::event_collectchest), 2u);
}

// Before the sign-in has answered (or after it failed) nothing reaches the service at all.
TEST_F(GPGSTest, NothingIsReportedWhileSignedOut) {
    LogCapture log;
    GPGS& gpgs = GPGS::Instance();  // created on first use: its first frame has not come yet
    // The precondition of the whole test: all reports up to the next frame are made while signed
    // out.
    ASSERT_FALSE(gpgs.gpgs_activated);
    gpgs.ALevelFinished(10, true);
    gpgs.ALevelFinished(2, false);
    gpgs.AnReviveRewardEarned();
    gpgs.AnMoneyRewardEarned();
    tw.frame();  // its first frame: the sign-in starts now and answers on the next one
    // Lets any write finish first, so that the missing file proves nothing was reported rather
    // than that the write was late.
    service().waitForWrites();
    EXPECT_FALSE(tw.data().exists(DesktopGamesService::kFileName)) << "nothing was written";
    EXPECT_EQ(service().eventCount(GPGSIds::event_reachednewlevel), 0u);
    EXPECT_EQ(service().achievementSteps(GPGSIds::achievement_clear_the_game), 0);
    EXPECT_FALSE(service().isUnlocked(GPGSIds::achievement_what_a_new_enemy));
    EXPECT_TRUE(log.contains(LogLevel::Info,
                             "GPGS is not activated, cannot set step of achievement "
                             "achievement_clear_the_game"));
    EXPECT_TRUE(log.contains(LogLevel::Info,
                             "GPGS is not activated, cannot unlock achievement "
                             "achievement_what_a_new_enemy"));
    EXPECT_TRUE(log.contains(LogLevel::Info, "GPGS is not activated, cannot increment event event_playerloose"));
    EXPECT_FALSE(service().currentToast()) << "no toast for an achievement that was never unlocked";

    // The second frame brings the sign-in's answer. The one report made after it must then be the
    // only history entry; a queue of earlier reports would put more entries before it.
    tw.frame();
    ASSERT_TRUE(gpgs.gpgs_activated);
    gpgs.AnMoneyRewardEarned();
    EXPECT_EQ(historyOnDisk(), std::vector<std::string>{"event event_moneyrewardearned +1"})
        << "the dropped reports were not queued for later";
}

// An online service that refuses the player: the game plays on and reports nothing.
class RefusingGamesService final : public GamesService {
public:
    // Keeps a reference to the caller's vector, which must outlive any report made to this
    // service.
    explicit RefusingGamesService(std::vector<std::string>& calls) : calls_(calls) {}
    void configure(const engine::services::GamesClientConfig&) override {}
    void setDebugLog(bool) override {}
    void activate() override {}
    // Says it is activated while isAuthenticated() stays false, so the refused sign-in is what has
    // to hold the reports back.
    bool isActivated() const override { return true; }
    using GamesService::authenticate;
    // Answers inside the call itself, whereas the desktop service answers a frame later. The
    // attempt is counted before the callback runs.
    void authenticate(engine::services::SignInInteractivity, SignInDone done) override {
        ++signIns;
        done(SignInStatus::Canceled);
    }
    bool isAuthenticated() const override { return false; }
    // The four report methods only record the id and do not call any callback. An empty list
    // therefore means that none of them was reached.
    void incrementEvent(const std::string& id, unsigned) override { calls_.push_back(id); }
    void incrementAchievement(const std::string& id, int, Done) override { calls_.push_back(id); }
    void unlockAchievement(const std::string& id, Done) override { calls_.push_back(id); }
    void reportScore(const std::string& id, long long, Done) override { calls_.push_back(id); }
    int signIns = 0;

private:
    std::vector<std::string>& calls_;
};

TEST_F(GPGSTest, AFailedSignInIsLoggedWithItsStatusAndNotTriedAgain) {
    std::vector<std::string> calls;
    auto refusing = std::make_unique<RefusingGamesService>(calls);
    // Taken before ownership moves to GamesService, so signIns can still be read. It stays valid
    // until TearDown replaces the service.
    RefusingGamesService& service = *refusing;
    // Has to come before the scene loads, since the component signs in with the installed service
    // on its first frame.
    GamesService::set(std::move(refusing));
    LogCapture log;
    tw.world().scenes().loadScene("MainMenu");
    tw.frames(5);
    EXPECT_TRUE(log.contains(LogLevel::Info, "Games service sign-in failed: Canceled"));
    EXPECT_FALSE(GPGS::Instance().gpgs_activated);
    // Asks for initiation again after the failure; signIns staying at 1 shows that no second
    // attempt is made.
    GPGS::Instance().Initiation();
    EXPECT_EQ(service.signIns, 1) << "one attempt per run";
    GPGS::Instance().ALevelFinished(10, true);
    GPGS::Instance().AnReviveRewardEarned();
    EXPECT_TRUE(calls.empty()) << "nothing reached the service";
}

TEST_F(GPGSTest, AnUnlockedAchievementShowsItsToastOnceForAFewSeconds) {
    startSignedIn();
    GPGS::Instance().ALevelFinished(10, true);
    // No frame has run since the level was won: the toast is there as soon as the unlock is
    // reported.
    ASSERT_TRUE(service().currentToast());
    EXPECT_EQ(service().currentToast()->title, "What a new enemy!");
    EXPECT_EQ(service().currentToast()->achievementId, GPGSIds::achievement_what_a_new_enemy);
    // Runs a tenth of a second past the toast's time, so that frame rounding cannot leave it
    // showing.
    tw.runSeconds(DesktopGamesService::kToastSeconds + 0.1);
    EXPECT_FALSE(service().currentToast()) << "the toast goes after its time";

    // The toast must be gone before this repeat, or the check could not tell an old toast from a
    // new one.
    GPGS::Instance().UnlocksAchievement(GPGSIds::achievement_what_a_new_enemy);
    EXPECT_FALSE(service().currentToast()) << "an achievement already unlocked shows nothing";
    GPGS::Instance().ALevelFinished(20, true);
    EXPECT_FALSE(service().currentToast()) << "steps of the incremental achievement are no unlock";
}

}  // namespace
