#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "characters/Character.h"
#include "data/ArmyDataGateway.h"
#include "data/DataGateway.h"
#include "level/BattleArea.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "level/PhaseManager.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/services/DesktopAds.h"
#include "platform/services/DesktopGamesService.h"
#include "platform/ui/AdsOverlay.h"
#include "services/GPGSIds.h"
#include "support/TestWorld.h"
#include "ui/UiManager.h"
#include "ui/VictoryGameMenu.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::services::AdsSdk;
using engine::services::DesktopAds;
using engine::services::DesktopGamesService;
using engine::services::GamesService;
using testing_support::TestWorld;

namespace {

const std::string kStrongGoblins = std::string(HOOKBRIDGE_FIXTURES_DIR) + "/battle/StrongGoblins.json";
const std::string kPuzzle = std::string(HOOKBRIDGE_FIXTURES_DIR) + "/puzzle/PuzzleLevel.json";
constexpr const char* kOffer = "UI/AdsPopup";
constexpr const char* kWatch = "UI/AdsPopup/Buttons/AdsButton";
constexpr const char* kSkipOffer = "UI/AdsPopup/Buttons/SkipButton";

// What the player does with the video offer.
enum class Choice { SkipOffer, WatchVideo, SkipVideo };

// The end of a level as a player meets it: the main menu scene with the interface root, then a
// level file played through the game manager, with the desktop videos in the given mode.
class EndOfLevel {
public:
    // The ads service is in place before the main menu loads, so whatever asks for it from then on
    // gets the chosen mode.
    explicit EndOfLevel(DesktopAds::Mode mode = DesktopAds::Mode::Ready) {
        AdsSdk::set(std::make_unique<DesktopAds>(mode));
        tw.world().scenes().loadScene("MainMenu");
        tw.frames(3);
    }
    // The body runs before the member tw is destroyed, so both services are cleared while the
    // world still exists.
    ~EndOfLevel() {
        AdsSdk::set(nullptr);
        GamesService::set(nullptr);
    }

    // A level without phases is won as soon as it is set up. The build is given levels 0 to 10 and
    // the player is on the last, so the victory points the game at level 11, which is not there.
    void winLevelTen() {
        // The list gets 11 entries, indexes 0 to 10. Winning moves currentSceneIndex from 10 to
        // 11, one past the end, which is what the tests of the next button and the saved level
        // rely on.
        GameManager& gm = GameManager::Instance();
        gm.levelList.clear();
        for (int i = 0; i <= 10; ++i) gm.levelList.push_back("Level " + std::to_string(i));
        gm.currentSceneIndex = 10;
        // An empty entity list means no phases, hence the victory within the two frames below.
        tw.data().write("Won.json", R"({"entities": []})");
        gm.LoadScene(tw.data().file("Won.json"));
        tw.frames(2);
    }

    void play(const std::string& level) {
        GameManager::Instance().LoadScene(level);
        tw.frames(2);
    }

    LevelManager& level() { return *GameManager::Instance().currentLevelManager; }
    UiManager& ui() { return UiManager::Instance(); }
    EndgameMenu& menu() { return *ui().endgameMenu; }
    AdsPopup& offer() { return *ui().adsPopup; }
    bool offerOpen() { return offer().entity().activeSelf(); }
    bool menuOpen() { return menu().entity().activeSelf(); }
    int gold() { return DataGateway::player->GetGold(); }
    engine::Entity& menuChild(const char* path) { return *menu().entity().findChild(path); }
    // The cast is to a reference, so a games service of another type throws std::bad_cast instead
    // of giving null.
    DesktopGamesService& games() { return dynamic_cast<DesktopGamesService&>(GamesService::get()); }

    // The click is only queued here; the frames after it let the interface handle it and let its
    // effects show.
    void click(const std::string& path) {
        engine::Input::injectClick(path);
        tw.frames(3);
    }

    void choose(Choice choice) {
        switch (choice) {
            case Choice::SkipOffer:
                click(kSkipOffer);
                break;
            case Choice::WatchVideo:
                // Until the video has ended and its outcome has arrived, and not a frame longer:
                // a revived soldier does not last long against these goblins.
                click(kWatch);
                // The time is only an upper limit. If no video is showing after the click, the
                // wait ends before its first frame, so this choice also serves the cases where the
                // video cannot play.
                runUntil([] { return !engine::AdsOverlay::showing(); }, DesktopAds::kVideoSeconds + 1.0);
                tw.frames(2);
                break;
            case Choice::SkipVideo:
                click(kWatch);
                // On failure this leaves only choose; the calling test records the failure and
                // runs on.
                ASSERT_TRUE(engine::AdsOverlay::showing());
                // The skip comes one second in, while the video is still on the screen.
                tw.runSeconds(1.0);
                click(engine::AdsOverlay::kSkipPath);
                tw.frames(3);
                break;
        }
    }

    // Army entries can become null, so the list's own size does not tell how many soldiers are
    // left. The pointers returned are not owned and should not be kept across frames in which a
    // soldier may fall.
    std::vector<Character*> soldiers() {
        std::vector<Character*> out;
        for (const auto& ref : GameManager::Instance().playerArmyOnScene)
            if (ref) out.push_back(ref.get());
        return out;
    }

    // The limit is counted in frames at 60 a second, so 2 seconds are 120 frames. The condition is
    // tested before each frame and once more at the end: one that already holds costs no frame,
    // and one met by the very last frame still counts.
    bool runUntil(const std::function<bool()>& done, double seconds = 40) {
        for (int i = 0; i < seconds * 60 && !done(); ++i) tw.frame();
        return done();
    }

    // Presses the battle's start button once its popup shows, then waits for the army to fall.
    bool loseTheBattle() {
        const bool started = runUntil([&] {
            // Looked up again each frame, since the popup may not exist or be shown yet.
            engine::Entity* popup = level().currentPhaseManager->entity().findChild("BattlePopup");
            return popup && popup->activeInHierarchy();
        });
        if (!started) return false;
        click(level().currentPhaseManager->entity().name() + "/BattlePopup/Canvas/Start");
        // The second wait starts only once the army is gone: up to 40 seconds for the fall, then
        // up to 2 more for the offer to open.
        return runUntil([&] { return soldiers().empty(); }) && runUntil([&] { return offerOpen(); }, 2);
    }

    TestWorld tw;
};

TEST(EndOfLevelTest, AVictoryOffersTwiceTheRewardOfTheLevelItPointsAt) {
    EndOfLevel e;
    e.winLevelTen();
    ASSERT_TRUE(e.level().victory);
    EXPECT_EQ(GameManager::Instance().currentSceneIndex, 11);
    ASSERT_TRUE(e.offerOpen());
    EXPECT_FALSE(e.menuOpen()) << "the menu waits for the offer";
    EXPECT_TRUE(e.offer().winPopup->activeSelf());
    EXPECT_FALSE(e.offer().losePopup->activeSelf());
    // What the video doubles, and what it makes of it.
    EXPECT_EQ(e.offer().winPopup->findChild("Info/RewardText")->getComponent<engine::UIText>()->text, "+35");
    EXPECT_EQ(e.offer().winPopup->findChild("Info/DoubledText")->getComponent<engine::UIText>()->text, "x2 = +70");
    EXPECT_EQ(e.gold(), 35) << "the plain reward is paid as the offer opens: closing the game there keeps it";
    EXPECT_EQ(e.ui().currentMenu.get(), &e.menu());
}

// One row of the victory table: how the videos behave, what the player does, and the state
// expected right after that choice, before any later skip of the offer.
struct VictoryCase {
    const char* name;
    DesktopAds::Mode mode;
    Choice choice;
    int goldAfterChoice;
    bool offerStaysOpen;
    const char* logLine;  // written on the way, or nullptr
    LogLevel logLevel;
};

class VictoryOfferTest : public ::testing::TestWithParam<VictoryCase> {};

// Only a video watched to the end doubles the reward; one skipped, failed or not there adds
// nothing to the plain reward paid with the offer and leaves the offer open, and its skip button
// still leads on.
TEST_P(VictoryOfferTest, OnlyAWatchedVideoDoublesTheReward) {
    const VictoryCase& c = GetParam();
    EndOfLevel e(c.mode);
    e.winLevelTen();
    // The capture begins after the victory, so only lines written by the choice itself can match.
    LogCapture log;
    e.choose(c.choice);
    EXPECT_EQ(e.gold(), c.goldAfterChoice);
    EXPECT_EQ(e.offerOpen(), c.offerStaysOpen);
    // Just one of the two is open: the offer while it is undecided, the menu afterwards.
    EXPECT_EQ(e.menuOpen(), !c.offerStaysOpen);
    if (c.logLine) {
        EXPECT_TRUE(log.contains(c.logLevel, c.logLine)) << c.logLine;
    }
    const unsigned long long moneyEvents = e.games().eventCount(GPGSIds::event_moneyrewardearned);
    // The event stands for the doubled reward only. The plain 35 gold paid on skipping the offer
    // does not count as one.
    EXPECT_EQ(moneyEvents, c.goldAfterChoice == 70 ? 1u : 0u);

    // An unsuccessful video must not trap the player: gold goes from 0 to the plain 35 once the
    // offer is skipped.
    if (c.offerStaysOpen) {
        e.choose(Choice::SkipOffer);
        EXPECT_FALSE(e.offerOpen());
        EXPECT_TRUE(e.menuOpen());
        EXPECT_EQ(e.gold(), 35);
    }
    const int paid = e.gold();
    // Longer than a whole video, so an outcome arriving late, or a second payment, would show up
    // in the gold.
    e.tw.runSeconds(DesktopAds::kVideoSeconds + 1.0);
    EXPECT_EQ(e.gold(), paid) << "paid once, and nothing comes later";
    // The menu must show what was really paid, 35 or 70, not the reward that was offered.
    EXPECT_EQ(e.menu().rewardAmount, paid);
    EXPECT_EQ(e.menuChild("Gift/amount").getComponent<engine::UIText>()->text, std::to_string(paid));
}

INSTANTIATE_TEST_SUITE_P(
    Choices, VictoryOfferTest,
    ::testing::Values(
        VictoryCase{"SkipTheOffer", DesktopAds::Mode::Ready, Choice::SkipOffer, 35, false, nullptr, LogLevel::Info},
        VictoryCase{"WatchTheVideo", DesktopAds::Mode::Ready, Choice::WatchVideo, 70, false, nullptr, LogLevel::Info},
        VictoryCase{"SkipTheVideo", DesktopAds::Mode::Ready, Choice::SkipVideo, 35, true, "Ads skipped!",
                    LogLevel::Info},
        VictoryCase{"TheVideoFails", DesktopAds::Mode::Fail, Choice::WatchVideo, 35, true,
                    "The ad did not finish due to an error.", LogLevel::Warning},
        VictoryCase{"NoVideoIsReady", DesktopAds::Mode::None, Choice::WatchVideo, 35, true,
                    "Rewarded video is not ready at the moment! Please try again later!", LogLevel::Info}),
    [](const ::testing::TestParamInfo<VictoryCase>& p) { return std::string(p.param.name); });

// Follows the menu after a plain victory: its content, its slide into place, the next button with
// no level to open, and the way home.
TEST(EndOfLevelTest, TheVictoryMenuSlidesInWithTheRewardAndTheWayOn) {
    EndOfLevel e;
    e.winLevelTen();
    e.choose(Choice::SkipOffer);
    ASSERT_TRUE(e.menuOpen());
    EXPECT_EQ(e.menu().headerLabel->text, "VICTORY!!");
    EXPECT_EQ(e.menuChild("Desc").getComponent<engine::UIText>()->text, "Congratulation!!!");
    EXPECT_TRUE(e.menu().nextButton->activeSelf());
    EXPECT_FALSE(e.menu().replayButton->activeSelf());
    EXPECT_TRUE(e.menuChild("Gift").activeSelf());
    EXPECT_TRUE(e.menuChild("Victory").activeSelf());
    EXPECT_FALSE(e.menuChild("Defeat").activeSelf());
    // Checked before the slide has had time to finish; click has already run three frames since
    // the offer was skipped.
    EXPECT_LT(e.menu().entity().localPosition().y, -100.0f) << "it starts below the screen";
    e.tw.runSeconds(0.7);
    EXPECT_FLOAT_EQ(e.menu().entity().localPosition().y, 0.0f) << "and rests at its own height";

    // After the last level of the build the next button has nowhere to go: it says so, and the
    // menu stays with its way home.
    LogCapture log;
    e.click("UI/EngameMenu/buttons/Next");
    EXPECT_TRUE(e.ui().infoPopup->entity().activeSelf());
    EXPECT_EQ(e.ui().infoPopup->contentBox->text, "Level 11 isn't ready for now. We will update it soon!");
    EXPECT_TRUE(e.menuOpen());
    e.click("UI/InfoPopup/Panel/CloseButton");
    EXPECT_TRUE(e.menuOpen()) << "closing the message leaves the menu";
    e.click("UI/EngameMenu/buttons/Home");
    // Gives the scene change time to complete beyond the three frames the click already ran.
    e.tw.frames(2);
    EXPECT_FALSE(e.menuOpen());
    EXPECT_EQ(e.tw.world().activeScene().name(), "MainMenu");
    // The victory moved the index from 10 to 11, and that is the level stored for the player.
    EXPECT_EQ(DataGateway::player->getLevel(), 11) << "the won level was saved";
}

TEST(EndOfLevelTest, ADefeatOutsideABattleShowsTheDefeatMenuAtOnce) {
    EndOfLevel e;
    e.play(kPuzzle);
    ASSERT_EQ(e.level().currentPhaseManager->phaseType, Global::phaseType::PUZZLE);
    e.level().OnLose();
    EXPECT_FALSE(e.offerOpen()) << "no offer";
    ASSERT_TRUE(e.menuOpen());
    EXPECT_EQ(e.menu().headerLabel->text, "DEFEATED!!");
    EXPECT_EQ(e.menuChild("Desc").getComponent<engine::UIText>()->text, "Traps got them: let go and wait!")
        << "an army lost on the way wanted timing, not upgrades";
    EXPECT_TRUE(e.menu().replayButton->activeSelf());
    EXPECT_FALSE(e.menu().nextButton->activeSelf());
    EXPECT_FALSE(e.menuChild("Gift").activeSelf());
    EXPECT_TRUE(e.menuChild("Defeat").activeSelf());
    EXPECT_FALSE(e.menuChild("Victory").activeSelf());
    EXPECT_EQ(e.gold(), 0);
}

// One row of the defeat table. With revived and offerStaysOpen both false, the defeat menu is
// expected straight after the choice.
struct DefeatCase {
    const char* name;
    DesktopAds::Mode mode;
    Choice choice;
    bool revived;
    bool offerStaysOpen;
};

class BattleDefeatOfferTest : public ::testing::TestWithParam<DefeatCase> {};

// After a defeat in battle only a video watched to the end brings a soldier back.
TEST_P(BattleDefeatOfferTest, OnlyAWatchedVideoRevives) {
    const DefeatCase& c = GetParam();
    EndOfLevel e(c.mode);
    e.play(kStrongGoblins);
    ASSERT_TRUE(e.loseTheBattle());
    EXPECT_FALSE(e.offer().winPopup->activeSelf());
    EXPECT_TRUE(e.offer().losePopup->activeSelf());
    EXPECT_FALSE(e.menuOpen());
    const std::size_t goblins = GameManager::Instance().enemyArmyOnScene.size();

    e.choose(c.choice);
    EXPECT_EQ(e.level().armyList.size(), c.revived ? 1u : 0u);
    EXPECT_EQ(e.offerOpen(), c.offerStaysOpen) << "a failed or skipped video leaves the offer open";
    EXPECT_EQ(e.menuOpen(), !c.revived && !c.offerStaysOpen) << "the defeat menu comes only after the offer";
    EXPECT_EQ(e.games().eventCount(GPGSIds::event_reviverewardearned), c.revived ? 1u : 0u);
    EXPECT_EQ(GameManager::Instance().enemyArmyOnScene.size(), goblins) << "the goblins stay";
    EXPECT_EQ(e.gold(), 0) << "a revive pays no gold";
    if (c.offerStaysOpen) e.choose(Choice::SkipOffer);
    if (!c.revived) {
        EXPECT_TRUE(e.menuOpen());
        EXPECT_EQ(e.menu().headerLabel->text, "DEFEATED!!");
        EXPECT_EQ(e.menuChild("Desc").getComponent<engine::UIText>()->text, "Did you forget upgrading your army?")
            << "a battle lost";
        EXPECT_TRUE(e.menu().replayButton->activeSelf());
        EXPECT_TRUE(e.level().armyList.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Choices, BattleDefeatOfferTest,
    ::testing::Values(DefeatCase{"WatchTheVideo", DesktopAds::Mode::Ready, Choice::WatchVideo, true, false},
                      DefeatCase{"SkipTheVideo", DesktopAds::Mode::Ready, Choice::SkipVideo, false, true},
                      DefeatCase{"TheVideoFails", DesktopAds::Mode::Fail, Choice::WatchVideo, false, true},
                      DefeatCase{"NoVideoIsReady", DesktopAds::Mode::None, Choice::WatchVideo, false, true},
                      DefeatCase{"SkipTheOffer", DesktopAds::Mode::Ready, Choice::SkipOffer, false, false}),
    [](const ::testing::TestParamInfo<DefeatCase>& p) { return std::string(p.param.name); });

// The revive offer pictures the soldier that joins: the kind drawn when the offer opens, at its
// level, is the one a watched video brings (an archer has a bow, a swordsman a sword).
TEST(EndOfLevelTest, TheReviveOfferPicturesTheSoldierThatJoins) {
    bool sawArcher = false, sawSwordman = false;
    for (std::uint64_t seed = 0; seed < 8 && !(sawArcher && sawSwordman); ++seed) {
        SCOPED_TRACE(seed);
        EndOfLevel e;
        engine::Random::seed(seed);
        e.play(kStrongGoblins);
        ASSERT_TRUE(e.loseTheBattle());
        engine::Entity* avatar = e.offer().losePopup->findChild("Info/Soldier/Avatar");
        ASSERT_TRUE(avatar);
        const ArmyType offered = e.offer().reviveType();
        const bool archer = offered == ArmyType::Archer;
        (archer ? sawArcher : sawSwordman) = true;
        EXPECT_EQ(avatar->findChild("Bow") != nullptr, archer) << "the picture is of the kind offered";
        EXPECT_EQ(avatar->findChild("Sword") != nullptr, !archer);
        engine::Time::setTimeScale(0.0f);
        e.choose(Choice::WatchVideo);
        ASSERT_EQ(e.level().armyList.size(), 1u);
        const Character& joined = *e.level().armyList.front()->getComponent<Character>();
        EXPECT_EQ(joined.type, offered) << "the soldier pictured is the one that joins";
        EXPECT_EQ(joined.level, e.offer().reviveLevel());
        engine::Time::setTimeScale(1.0f);
    }
    EXPECT_TRUE(sawArcher && sawSwordman) << "both kinds were offered over the seeds";
}

// Revives a soldier with the game stopped, checks it untouched, then lets the battle run on to a
// second defeat to show that the offer is not limited to one per level.
TEST(EndOfLevelTest, ARevivedSoldierFightsOnAndASecondDefeatOffersAgain) {
    EndOfLevel e;
    e.play(kStrongGoblins);
    ASSERT_TRUE(e.loseTheBattle());
    // The game stands still while the video plays (the video runs on real time), so the soldier
    // can be looked at as it arrives: these goblins make short work of it.
    engine::Time::setTimeScale(0.0f);
    e.choose(Choice::WatchVideo);
    ASSERT_EQ(e.level().armyList.size(), 1u);
    // Both this reference and the one to its Character are used only until the battle has run two
    // frames; after the wait for the soldier's fall they must not be relied on.
    engine::Entity& fresh = *e.level().armyList.front();
    EXPECT_EQ(fresh.parent(), &e.level().currentPhaseManager->battle->entity()) << "it stands in the battle's ranks";
    Character& soldier = *fresh.getComponent<Character>();
    EXPECT_EQ(soldier._currentHp, soldier.hp) << "a fresh soldier";
    EXPECT_GT(soldier.hp, 0);
    // The revived soldier gets the player's current upgrade level for its type, not a fixed
    // starting level.
    EXPECT_EQ(soldier.level, DataGateway::army->getCurrentUpgradeLevel(soldier.type));
    // Without this the battle would stand still and the wait for the next defeat would run out.
    engine::Time::setTimeScale(1.0f);
    e.tw.frames(2);
    EXPECT_NE(soldier.currentState, Character::State::idle) << "the battle goes on with the new soldier";
    EXPECT_FALSE(e.level().victory);

    // Up to 40 seconds for the soldier to fall, then the offer has 2 seconds to open, as in
    // loseTheBattle.
    ASSERT_TRUE(e.runUntil([&] { return e.soldiers().empty(); }));
    ASSERT_TRUE(e.runUntil([&] { return e.offerOpen(); }, 2)) << "the next defeat brings a new offer";
    EXPECT_TRUE(e.offer().losePopup->activeSelf());
    e.choose(Choice::SkipOffer);
    EXPECT_TRUE(e.menuOpen());
    EXPECT_EQ(e.menu().headerLabel->text, "DEFEATED!!");
}

// The freeze a player met: in a battle the pause menu, its settings and their back button, then
// the battle lost and the revive video watched. The level's controls must come back with the
// revived soldier, and the back key must still pause (and resume) a game the player can see.
TEST(EndOfLevelTest, PausingForTheSettingsBeforeADefeatLeavesTheControlsAndTheBackKeyWorkingAfterARevive) {
    EndOfLevel e;
    e.play(kStrongGoblins);
    auto shown = [&](const char* path) {
        engine::Entity* found = e.tw.world().persistentScene().find(path);
        return found && found->activeInHierarchy();
    };
    auto back = [&] {
        engine::Input::injectKeyDown(SDLK_ESCAPE);
        engine::Input::injectKeyUp(SDLK_ESCAPE);
        e.tw.frames(3);
    };
    constexpr const char* kPause = "UI/IngameMenu/PauseMenu";
    constexpr const char* kPauseButton = "UI/IngameMenu/LevelControls/PauseButton";
    constexpr const char* kSpeed = "UI/IngameMenu/LevelControls/SpeedControl/Button";
    ASSERT_TRUE(e.runUntil([&] {
        engine::Entity* popup = e.level().currentPhaseManager->entity().findChild("BattlePopup");
        return popup && popup->activeInHierarchy();
    }));
    e.click(e.level().currentPhaseManager->entity().name() + "/BattlePopup/Canvas/Start");
    ASSERT_TRUE(shown(kSpeed)) << "the battle is under way";

    back();
    ASSERT_TRUE(shown(kPause));
    e.click("UI/IngameMenu/PauseMenu/Panel/SettingsButton");
    ASSERT_TRUE(shown("UI/GameSettingMenu"));
    e.click("UI/GameSettingMenu/BackButton");
    EXPECT_TRUE(shown(kPause)) << "back from the settings to the pause menu";
    e.click("UI/IngameMenu/PauseMenu/Panel/ResumeButton");
    ASSERT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);

    ASSERT_TRUE(e.runUntil([&] { return e.soldiers().empty(); }));
    ASSERT_TRUE(e.runUntil([&] { return e.offerOpen(); }, 2));
    EXPECT_FALSE(shown(kPauseButton)) << "no pause button over the offer";
    // These goblins make short work of a fresh soldier: they are disarmed (a hit still costs 1)
    // while the screen the revive leaves is tried.
    for (const auto& goblin : GameManager::Instance().enemyArmyOnScene)
        if (goblin) goblin->atk = 0;
    e.choose(Choice::WatchVideo);
    ASSERT_EQ(e.level().armyList.size(), 1u) << "revived";
    EXPECT_TRUE(shown(kPauseButton)) << "the pause button is back with the revived soldier";
    EXPECT_TRUE(shown(kSpeed)) << "and the battle speed";
    back();
    EXPECT_TRUE(shown(kPause)) << "the back key pauses in a pause menu that shows";
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    back();
    EXPECT_FALSE(shown(kPause));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "and back again resumes: nothing is stuck";
    e.click(kPauseButton);
    EXPECT_TRUE(shown(kPause)) << "the pause button opens it too";
    e.click("UI/IngameMenu/PauseMenu/Panel/ResumeButton");
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace

namespace {

// Builds a badge by hand instead of loading one, so the component is tested with nothing but a
// label below it.
TEST(VictoryGameMenuTest, ShowsTheLevelThePlayerIsOnFromItsFirstFrame) {
    EndOfLevel e;
    GameManager::Instance().currentSceneIndex = 7;
    engine::Entity& holder = e.tw.world().createEntity("LevelBadge");
    engine::Entity& labelEntity = e.tw.world().createEntity("LevelIndexLabel");
    // The label is in place under the holder, with its text component, before VictoryGameMenu is
    // added, so the component can find it when it starts.
    labelEntity.setParent(&holder, false);
    engine::UIText& label = labelEntity.addComponent<engine::UIText>();
    holder.addComponent<VictoryGameMenu>();
    // Adding the component writes nothing yet; the number appears during the next frame.
    EXPECT_EQ(label.text, "");
    e.tw.frame();
    EXPECT_EQ(label.text, "7");
}

}  // namespace
