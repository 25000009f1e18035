/*
 * Drives the menus through injected clicks and escape presses and checks what shows, what reaches
 * the save file and whether game time runs. MenusTest sets the cheats flag and an optional save
 * before it loads the main menu, and derived fixtures choose both through its constructor. Input
 * is followed by a few frames, since a press takes effect only as frames run. Paths under
 * MainMenuUI belong to the active scene and go with it, while those under UI live in the
 * persistent scene, so a menu left open or a paused clock could carry over from one scene to the
 * next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "data/DataGateway.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "platform/engine/App.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/UIInputField.h"
#include "support/TestWorld.h"
#include "ui/IngameMenu.h"
#include "ui/LevelSelectMenu.h"
#include "ui/MainMenuUI.h"
#include "ui/QuitPopup.h"
#include "ui/UiManager.h"
#include "ui/tutorial_image.h"

using testing_support::TestWorld;

namespace {

const std::string kBattleLevel = std::string(HOOKBRIDGE_FIXTURES_DIR) + "/battle/BattleLevel.json";
const std::string kTutorial1 = "MainMenuUI/Tutorial_mainmenu_1";
const std::string kTutorial2 = "MainMenuUI/Tutorial_mainmenu_2";

// The game as a player starts it: the main menu scene with its managers, run for a moment.
class MenusTest : public ::testing::Test {
protected:
    // Flag and save come before startMainMenu(), because the menu decides while it is built
    // whether the cheat widgets exist. With a null profile no file is written, which is the state
    // of a new player.
    explicit MenusTest(bool cheats = false, const char* profile = nullptr) {
        MainMenuUI::setCheatsEnabled(cheats);
        if (profile) tw.data().write("player.dat", profile);
        startMainMenu();
    }
    ~MenusTest() override {
        // The flag is static and outlives the fixture; left on, it would add the cheat widgets to
        // later tests in the same process.
        MainMenuUI::setCheatsEnabled(false);
    }

    void startMainMenu() {
        tw.world().scenes().loadScene("MainMenu");
        tw.frames(2);
        tw.runSeconds(0.3);  // the tutorial cards unfold
    }
    UiManager& ui() { return UiManager::Instance(); }
    GameManager& gm() { return GameManager::Instance(); }
    engine::Entity* find(const std::string& path) {
        engine::Entity* e = tw.world().activeScene().find(path);
        return e ? e : tw.world().persistentScene().find(path);
    }
    // A path that does not exist counts as not shown, just like one hidden by itself or by a
    // parent. This lets a test ask about main menu paths while a level is loaded.
    bool shown(const std::string& path) {
        engine::Entity* e = find(path);
        return e && e->activeInHierarchy();
    }
    void click(const std::string& path) {
        engine::Input::injectClick(path);
        tw.frames(3);
    }
    void back() {
        // Press and release are queued together, so the frames that follow see one complete key
        // press.
        engine::Input::injectKeyDown(SDLK_ESCAPE);
        engine::Input::injectKeyUp(SDLK_ESCAPE);
        tw.frames(3);
    }
    // The first card lies over the second, so they are dismissed in this order. The wait lets both
    // fold away before a test clicks what was under them.
    void dismissMainMenuTutorials() {
        click(kTutorial1 + "/tutorial_image/submitButton");
        click(kTutorial2 + "/tutorial_image/submitButton");
        tw.runSeconds(0.3);
    }
    // The level is loaded by file path from the fixtures, so these tests do not depend on the
    // levels of the build.
    void playLevel() {
        gm().LoadScene(kBattleLevel);
        tw.frames(3);
        ASSERT_TRUE(gm().currentLevelManager);
    }
    // This reads the file, not the profile in memory, so a change shows up here only once it has
    // been saved.
    nlohmann::json savedProfile() { return nlohmann::json::parse(tw.data().read("player.dat")); }

    TestWorld tw;
};

TEST_F(MenusTest, ANewPlayerSeesBothMainMenuTutorialsAndEachIsRecordedOnceWhenDismissed) {
    for (const std::string& path : {kTutorial1, kTutorial2})
        EXPECT_FLOAT_EQ(find(path)->localScale().x, 1.0f) << path << " unfolds for a new player";
    EXPECT_FALSE(tw.data().exists("player.dat")) << "showing saves nothing";

    click(kTutorial1 + "/tutorial_image/submitButton");
    tw.runSeconds(0.3);
    EXPECT_FLOAT_EQ(find(kTutorial1)->localScale().x, 0.0f) << "folds away";
    EXPECT_FLOAT_EQ(find(kTutorial1)->localPosition().x, 1000.0f) << "and slides out to the right";
    // The first card is recorded as 0 and the second as 1, so the list shows that dismissing one
    // card does not mark the other.
    EXPECT_EQ(savedProfile()["watchedTutorial"], nlohmann::json::array({0}));
    EXPECT_FLOAT_EQ(find(kTutorial2)->localScale().x, 1.0f) << "the second one waits under it";
}

TEST(TutorialRestartTest, WatchedTutorialsStayAwayAfterARestartAndAreNotRecordedAgain) {
    std::string saved;
    {
        // The inner scope ends the first world before the second one is created. Only the string
        // carries over, so what the second run knows about the cards must come from the file.
        TestWorld first;
        first.world().scenes().loadScene("MainMenu");
        first.frames(3);
        first.runSeconds(0.3);
        for (const std::string& path : {kTutorial1, kTutorial2}) {
            engine::Input::injectClick(path + "/tutorial_image/submitButton");
            first.runSeconds(0.3);
        }
        saved = first.data().read("player.dat");
    }
    ASSERT_EQ(nlohmann::json::parse(saved)["watchedTutorial"], nlohmann::json::array({0, 1}));

    TestWorld restarted;  // the next run, on the same saved files
    restarted.data().write("player.dat", saved);
    restarted.world().scenes().loadScene("MainMenu");
    restarted.frames(2);
    restarted.runSeconds(0.3);
    for (const std::string& path : {kTutorial1, kTutorial2}) {
        engine::Entity* card = restarted.world().activeScene().find(path);
        ASSERT_TRUE(card);
        EXPECT_FLOAT_EQ(card->localScale().x, 0.0f) << path << " slides out on its first frame";
        EXPECT_TRUE(card->getComponent<tutorial_image>()->isWatched);
    }
    // The whole text is compared, so a repeated id would be noticed as well as a changed setting.
    EXPECT_EQ(restarted.data().read("player.dat"), saved) << "nothing recorded twice";
}

TEST_F(MenusTest, SettingsShowTheSavedSwitchesAndSaveThemWhenSwitched) {
    dismissMainMenuTutorials();
    click("MainMenuUI/OptionButton");
    ASSERT_TRUE(shown("UI/GameSettingMenu"));
    EXPECT_FALSE(shown("UI/GameSettingMenu/MainMenuButton")) << "no way to the main menu from the main menu";
    click("UI/GameSettingMenu/BackButton");

    playLevel();
    click("UI/IngameMenu/LevelControls/PauseButton");
    click("UI/IngameMenu/PauseMenu/Panel/SettingsButton");
    ASSERT_TRUE(shown("UI/GameSettingMenu"));
    EXPECT_TRUE(shown("UI/GameSettingMenu/MainMenuButton")) << "inside a level it is there";
    EXPECT_TRUE(shown("UI/IngameMenu/PauseMenu")) << "the in-game menu stays under the settings";
    EXPECT_EQ(ui().currentMenu.get(), ui().optionMenu.get());
    // The reference stays valid through the closing and reopening below, because the settings menu
    // is hidden and not destroyed.
    auto& music = *find("UI/GameSettingMenu/MusicEnableButton")->getComponent<engine::UIToggle>();
    EXPECT_TRUE(music.isOn);
    click("UI/GameSettingMenu/MusicEnableButton");
    EXPECT_FALSE(DataGateway::player->getMusicConfig()) << "the switch reaches the profile at once";
    EXPECT_EQ(savedProfile()["music"], false) << "and its file: leaving by back or by closing the window keeps it";
    EXPECT_EQ(savedProfile()["sound"], true);

    click("UI/GameSettingMenu/BackButton");
    EXPECT_FALSE(shown("UI/GameSettingMenu"));
    EXPECT_EQ(ui().currentMenu.get(), ui().ingameMenu.get()) << "back shows the in-game menu again";

    click("UI/IngameMenu/PauseMenu/Panel/SettingsButton");
    // The menu has been closed and opened again, so this shows that reopening reads the saved flag
    // and does not fall back to on.
    EXPECT_FALSE(music.isOn) << "the switch shows the profile's flag";
    click("UI/GameSettingMenu/MainMenuButton");
    EXPECT_EQ(savedProfile()["music"], false) << "leaving through the main-menu button saves";
    tw.frames(2);
    EXPECT_EQ(tw.world().activeScene().name(), "MainMenu");
    // The settings were opened over a paused level, so the time scale was 0 when the player left.
    // It is global, and without a reset the main menu would inherit it.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "the main menu does not stay paused";
}

TEST_F(MenusTest, BackInTheMainMenuClosesWhatIsOpenThenAsksBeforeQuitting) {
    // Each step opens one thing, presses back once and checks that it closed. A press that also
    // reached the menu behind would bring up the quit popup, which is checked once at the end of
    // the series.
    ui().showInfoPopup("Not enough gold!");
    back();
    EXPECT_FALSE(shown("UI/InfoPopup"));
    ui().showArmyPopup(true);
    tw.runSeconds(0.3);
    EXPECT_TRUE(shown("UI/ArmyShopTutorials/Cards/Tutorial_armyshop_1")) << "the shop's hints come with it";
    back();
    EXPECT_FALSE(shown("UI/ArmyPopup"));
    tw.frames(2);
    EXPECT_FALSE(shown("UI/ArmyShopTutorials/Cards")) << "and go with it";
    ui().ShowRatePopup();
    back();
    EXPECT_FALSE(shown("UI/RatePopup"));
    click("MainMenuUI/OptionButton");
    back();
    EXPECT_FALSE(shown("UI/GameSettingMenu"));
    EXPECT_FALSE(shown("UI/QuitPopup")) << "each press closes one thing only";
    EXPECT_FALSE(find(kTutorial1)->getComponent<tutorial_image>()->isWatched)
        << "the tutorial cards are hints, not popups: the back key leaves them";

    back();
    EXPECT_TRUE(shown("UI/QuitPopup/Panel/Title"));
    back();
    EXPECT_FALSE(shown("UI/QuitPopup")) << "back again is no";
    // The quit flag is read after back and after No, before Yes is clicked, so each way out of the
    // popup is judged by itself.
    EXPECT_FALSE(engine::App::quitRequested());
    back();
    click("UI/QuitPopup/Panel/NoButton");
    EXPECT_FALSE(engine::App::quitRequested());
    back();
    click("UI/QuitPopup/Panel/YesButton");
    EXPECT_TRUE(engine::App::quitRequested()) << "only yes quits";
}

TEST_F(MenusTest, BackInALevelPausesInTheInGameMenuWhichResumesRestartsOrLeaves) {
    dismissMainMenuTutorials();
    playLevel();
    EXPECT_TRUE(shown("UI/IngameMenu/LevelControls/PauseButton"));
    EXPECT_FALSE(shown("UI/IngameMenu/PauseMenu"));

    back();
    ASSERT_TRUE(shown("UI/IngameMenu/PauseMenu"));
    EXPECT_EQ(find("UI/IngameMenu/PauseMenu/Panel/LevelName")->getComponent<engine::UIText>()->text, "BattleLevel");
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f) << "the level stands still";
    // Frames still run while the game is paused, and runSeconds() goes on, but game time must not
    // move: the value before and after half a second has to be the same.
    const double levelTime = engine::Time::time();
    tw.runSeconds(0.5);
    EXPECT_DOUBLE_EQ(engine::Time::time(), levelTime);
    back();
    EXPECT_FALSE(shown("UI/IngameMenu/PauseMenu")) << "back again resumes";
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);

    click("UI/IngameMenu/LevelControls/PauseButton");
    click("UI/IngameMenu/PauseMenu/Panel/SettingsButton");
    back();
    EXPECT_FALSE(shown("UI/GameSettingMenu")) << "back closes the settings first";
    EXPECT_TRUE(shown("UI/IngameMenu/PauseMenu")) << "and leaves the game paused under them";
    click("UI/IngameMenu/PauseMenu/Panel/ResumeButton");
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);

    // The restarted level has the same scene name, so the name cannot prove a reload. This extra
    // entity is not in the level file and disappears only if the scene is really built again.
    tw.world().createEntity("Played before the restart");
    click("UI/IngameMenu/LevelControls/PauseButton");
    click("UI/IngameMenu/PauseMenu/Panel/RestartButton");
    tw.frames(2);
    EXPECT_EQ(tw.world().activeScene().name(), "BattleLevel") << "the same level again";
    EXPECT_FALSE(tw.world().activeScene().find("Played before the restart")) << "built afresh";
    EXPECT_TRUE(gm().currentLevelManager);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);

    // Like the restart before it, leaving starts from a paused game, so it must bring the time
    // scale back from 0 to 1 as well.
    click("UI/IngameMenu/LevelControls/PauseButton");
    click("UI/IngameMenu/PauseMenu/Panel/MainMenuButton");
    tw.frames(2);
    EXPECT_EQ(tw.world().activeScene().name(), "MainMenu");
    EXPECT_FALSE(shown("UI/IngameMenu/LevelControls")) << "no pause button in the main menu";
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

// At the end of a level the back key does what its screens' way back does: it declines the
// video offer, then leaves the victory or defeat menu for the main menu. It never pauses there.
TEST_F(MenusTest, BackOnTheEndOfLevelScreensDeclinesTheOfferThenGoesHome) {
    dismissMainMenuTutorials();
    // Both rounds share one world, and the second starts from the main menu where the first ended,
    // so a menu left open by the defeat would disturb the victory. The defeat gets an offer
    // because this level is a battle; a defeat in a puzzle goes straight to the menu.
    for (const bool won : {false, true}) {
        SCOPED_TRACE(won ? "victory" : "defeat in battle");
        playLevel();
        ui().setMoveNotification(true);  // a notice shown last: the in-game menu is no current menu any more
        if (won)
            gm().currentLevelManager->OnVictory();
        else
            gm().currentLevelManager->OnLose();
        tw.frames(2);
        ASSERT_TRUE(shown("UI/AdsPopup")) << "the video offer";
        EXPECT_FALSE(shown("UI/IngameMenu/LevelControls/PauseButton")) << "no pause button over the end of the level";
        // One press must do one step: it closes the offer and leaves the end menu open, and only
        // the next press goes home.
        back();
        EXPECT_FALSE(shown("UI/AdsPopup")) << "declined";
        EXPECT_TRUE(shown("UI/EngameMenu"));
        EXPECT_FALSE(shown("UI/IngameMenu/PauseMenu")) << "no pause over the end of the level";
        EXPECT_EQ(ui().endgameMenu->headerLabel->text, won ? "VICTORY!!" : "DEFEATED!!");
        back();
        tw.frames(2);
        EXPECT_EQ(tw.world().activeScene().name(), "MainMenu") << "home";
        EXPECT_FALSE(shown("UI/EngameMenu"));
        EXPECT_FALSE(shown("UI/QuitPopup"));
        EXPECT_FALSE(engine::App::quitRequested());
    }
}

TEST_F(MenusTest, TheLevelLabelsNameTheLevelAndHideInTheMainMenu) {
    EXPECT_FALSE(shown("UI/InGameUI/LevelLabel"));
    playLevel();
    EXPECT_TRUE(shown("UI/InGameUI/LevelLabel"));
    // The label shows the scene name, which is the file name without folder and extension:
    // BattleLevel.json gives BattleLevel.
    EXPECT_EQ(find("UI/InGameUI/LevelLabel")->getComponent<engine::UIText>()->text, "BattleLevel");
    EXPECT_EQ(ui().ingameMenu->levelname_text->text, "BattleLevel");
    gm().LoadMainMenu();
    tw.frames(2);
    EXPECT_FALSE(shown("UI/InGameUI/LevelLabel"));
    EXPECT_FALSE(ui().ingameMenu->levelname_text->entity().activeSelf());
}

TEST_F(MenusTest, TheInfoPopupPopsInWithItsMessageAndItsButtonClosesIt) {
    dismissMainMenuTutorials();
    ui().showInfoPopup("Not enough gold to add new slot");
    engine::Entity& popup = *find("UI/InfoPopup");
    EXPECT_TRUE(popup.activeSelf());
    // This is read before any frame runs, since the first frames already start to enlarge the
    // popup.
    EXPECT_FLOAT_EQ(popup.localScale().x, 0.9f) << "it starts a little small";
    EXPECT_EQ(find("UI/InfoPopup/Panel/Content")->getComponent<engine::UIText>()->text, "Not enough gold to add new slot");
    // Stopping game time before the animation runs proves that it follows real time; on game time
    // the popup would stay at 0.9.
    engine::Time::setTimeScale(0.0f);
    tw.runSeconds(0.25);
    EXPECT_FLOAT_EQ(popup.localScale().x, 1.0f) << "and bounces to full size, also over a paused game";
    engine::Time::setTimeScale(1.0f);
    click("UI/InfoPopup/Panel/CloseButton");
    EXPECT_FALSE(popup.activeSelf());
    // Closing puts the small scale back, so the next opening can pop in again.
    EXPECT_FLOAT_EQ(popup.localScale().x, 0.9f);
    ui().showInfoPopup("Level 9 isn't ready for now. We will update it soon!");
    // No frame has run since the call, so the message must be in place as soon as showInfoPopup()
    // returns.
    EXPECT_EQ(ui().infoPopup->contentBox->text, "Level 9 isn't ready for now. We will update it soon!");
}

struct LevelFieldCase {
    const char* text;
    const char* popup;  // the message it brings up; nullptr: nothing happens
};

// The number field is a developer's way to any level: there only with --cheats.
class LevelFieldTest : public MenusTest, public ::testing::WithParamInterface<LevelFieldCase> {
protected:
    LevelFieldTest() : MenusTest(true) {}
};

// The scene stays the main menu in every case, so the popup is what tells a refused number from
// ignored text.
TEST_P(LevelFieldTest, TheLevelFieldLoadsOnlyAWholeNumber) {
    dismissMainMenuTutorials();
    find("MainMenuUI/LevelField/Input")->getComponent<engine::UIInputField>()->setText(GetParam().text);
    click("MainMenuUI/LevelField/GoButton");
    tw.frames(2);
    EXPECT_EQ(tw.world().activeScene().name(), "MainMenu");
    if (GetParam().popup) {
        EXPECT_TRUE(shown("UI/InfoPopup"));
        EXPECT_EQ(ui().infoPopup->contentBox->text, GetParam().popup);
    } else {
        EXPECT_FALSE(shown("UI/InfoPopup"));
    }
}

// 3a and 2.5 begin with digits, so a parser that stops at the first other character would load
// Level 3 or 2. 99999999999 is whole but larger than a 32-bit int can hold (2147483647), and it is
// ignored like text. 777 is read as a number and fails only because there is no such level. The
// cases are named by index, since an empty text or a dot is not allowed in a test name.
INSTANTIATE_TEST_SUITE_P(Texts, LevelFieldTest,
                         ::testing::Values(LevelFieldCase{"", nullptr}, LevelFieldCase{"abc", nullptr},
                                           LevelFieldCase{"3a", nullptr}, LevelFieldCase{"2.5", nullptr},
                                           LevelFieldCase{"99999999999", nullptr},
                                           LevelFieldCase{"777", "Level 777 isn't ready for now. We will update it soon!"}),
                         [](const auto& p) { return "Case" + std::to_string(p.index); });

TEST(MainMenuCheatsTest, TheTestButtonIsThereOnlyWithCheatsAndGivesGoldAndLevel50) {
    for (const bool cheats : {false, true}) {
        SCOPED_TRACE(cheats ? "--cheats" : "no flag");
        // The flag is set before each round's world is created, because it decides which widgets
        // the scene gets.
        MainMenuUI::setCheatsEnabled(cheats);
        TestWorld tw;
        tw.world().scenes().loadScene("MainMenu");
        tw.frames(3);
        engine::Entity* button = tw.world().activeScene().find("MainMenuUI/TestButton");
        EXPECT_EQ(button != nullptr, cheats);
        EXPECT_EQ(tw.world().activeScene().find("MainMenuUI/LevelField") != nullptr, cheats)
            << "the number field opens any level: a developer's tool";
        if (!button) continue;
        // The cards are closed by direct calls and given time to fold, so the injected click
        // reaches the test button and not a card.
        tw.world().activeScene().find(kTutorial1)->getComponent<tutorial_image>()->CloseTutorial();
        tw.world().activeScene().find(kTutorial2)->getComponent<tutorial_image>()->CloseTutorial();
        tw.runSeconds(0.3);
        engine::Input::injectClick("MainMenuUI/TestButton");
        tw.frames(3);
        EXPECT_EQ(DataGateway::player->GetGold(), 1000);
        EXPECT_EQ(DataGateway::player->getLevel(), 50);
        const auto saved = nlohmann::json::parse(tw.data().read("player.dat"));
        EXPECT_EQ(saved["gold"], 1000) << "the gold is saved at once";
        EXPECT_EQ(saved["level"], 0) << "the level waits for the profile's next save";
    }
    // This test has no fixture to reset the static flag, so it does so itself.
    MainMenuUI::setCheatsEnabled(false);
}

// The level select, on a save at Level 5 with results kept for Levels 0 and 2 (Level 1 was won
// before results were kept).
class LevelSelectTest : public MenusTest {
protected:
    // The base constructor has already loaded the main menu when the body runs, so the click finds
    // its button. Tutorials 0 and 1 are marked as watched to keep their cards off the level
    // select.
    LevelSelectTest()
        : MenusTest(false, R"({"level": 5, "watchedTutorial": [0, 1], "levelResults": [
            {"level": 0, "chests": 2, "chestsInLevel": 3, "soldiers": 2, "army": 2},
            {"level": 2, "chests": 1, "chestsInLevel": 1, "soldiers": 1, "army": 3}]})") {
        click("MainMenuUI/LevelsButton");
    }
    LevelSelectMenu& menu() { return *find("MainMenuUI/LevelSelect")->getComponent<LevelSelectMenu>(); }
    // Tiles exist only for the page on show, so a level on another page gives null.
    engine::Entity* tile(int level) { return find("MainMenuUI/LevelSelect/Panel/Grid/Level " + std::to_string(level)); }
    // A missing tile or child gives a marker such as "<no Number>", so the comparison fails with a
    // readable message and no null pointer is followed.
    std::string text(int level, const char* child) {
        engine::Entity* t = tile(level);
        engine::Entity* c = t ? t->findChild(child) : nullptr;
        return c ? c->getComponent<engine::UIText>()->text : "<no " + std::string(child) + ">";
    }
    // Unlike shown(), this fails the test when the child is missing, so a false result stands for
    // a child that exists but is switched off.
    bool has(int level, const char* child) {
        engine::Entity* t = tile(level);
        engine::Entity* c = t ? t->findChild(child) : nullptr;
        EXPECT_TRUE(c) << "Level " << level << "/" << child;
        return c && c->activeSelf();
    }
};

TEST_F(LevelSelectTest, ShowsEveryLevelWonWithItsResultTheNextToPlayAndTheRestLocked) {
    ASSERT_TRUE(shown("MainMenuUI/LevelSelect"));
    const int levels = static_cast<int>(gm().levelList.size());
    // The page size is taken from the menu itself, so the expected counts follow a change of its
    // grid.
    const int perPage = menu().columns * menu().rows;
    EXPECT_EQ(static_cast<int>(find("MainMenuUI/LevelSelect/Panel/Grid")->children().size()), std::min(levels, perPage))
        << "the first page, full";
    EXPECT_EQ(text(0, "Number"), "0");
    EXPECT_TRUE(has(0, "Won"));
    EXPECT_EQ(text(0, "Stats/Chests/Text"), "2/3") << "chests taken of those in the level";
    EXPECT_EQ(text(0, "Stats/Soldiers/Text"), "2/2") << "soldiers kept of the army";
    EXPECT_EQ(text(2, "Stats/Soldiers/Text"), "1/3");
    EXPECT_TRUE(has(1, "Won"));
    EXPECT_FALSE(has(1, "Stats")) << "won before results were kept: no counts to show";
    EXPECT_TRUE(has(5, "Next"));
    EXPECT_FALSE(has(5, "Locked"));
    // The second number is the last tile of the first page: with 50 levels and 28 to a page it is
    // min(50, 28) - 1 = 27.
    for (int locked : {6, std::min(levels, perPage) - 1}) {
        EXPECT_TRUE(has(locked, "Locked")) << locked;
        EXPECT_FALSE(has(locked, "Stats")) << locked;
    }
    while (menu().page() + 1 < menu().pageCount()) click("MainMenuUI/LevelSelect/Panel/NextPage");
    EXPECT_TRUE(has(levels - 1, "Locked")) << "the last level, on the last page";
    while (menu().page() > 0) click("MainMenuUI/LevelSelect/Panel/PreviousPage");

    // The first page has to be back on show before this click, since the tile of Level 6 is not
    // there on a later page.
    click("MainMenuUI/LevelSelect/Panel/Grid/Level 6");
    tw.frames(2);
    EXPECT_EQ(tw.world().activeScene().name(), "MainMenu") << "a locked level does not open";
    click("MainMenuUI/LevelSelect/Panel/Grid/Level 2");
    tw.frames(2);
    EXPECT_EQ(tw.world().activeScene().name(), "Level 2") << "a level won opens again";
    // The level being played and the player's progress are separate: opening Level 2 must leave
    // the index at 5, or replaying an old level would set the player back.
    EXPECT_EQ(gm().currentSceneIndex, 5) << "and the player's level stays";
}

TEST_F(LevelSelectTest, TheNextLevelOpensAndBackOrTheBackKeyCloses) {
    click("MainMenuUI/LevelSelect/Panel/BackButton");
    EXPECT_FALSE(shown("MainMenuUI/LevelSelect"));
    click("MainMenuUI/LevelsButton");
    back();
    EXPECT_FALSE(shown("MainMenuUI/LevelSelect")) << "the back key closes it";
    EXPECT_FALSE(shown("UI/QuitPopup")) << "and only it";
    click("MainMenuUI/LevelsButton");
    click("MainMenuUI/LevelSelect/Panel/Grid/Level 5");
    tw.frames(2);
    EXPECT_EQ(tw.world().activeScene().name(), "Level 5");
}

TEST_F(LevelSelectTest, MoreLevelsThanAPageHoldsTurnPagesAndOpenOnTheNextLevelsPage) {
    // The menu is closed first, so that opening it again below builds the pages from the new list
    // and index.
    click("MainMenuUI/LevelSelect/Panel/BackButton");
    // Fifty levels, whatever the build holds today: two pages of 28.
    gm().levelList.clear();
    for (int i = 0; i < 50; ++i) gm().levelList.push_back("Level " + std::to_string(i));
    // Page 0 holds Levels 0 to 27 and page 1 holds Levels 28 to 49. 40 / 28 is 1 in whole numbers,
    // so the menu has to open on page 1.
    gm().currentSceneIndex = 40;
    click("MainMenuUI/LevelsButton");
    auto& menu = *find("MainMenuUI/LevelSelect")->getComponent<LevelSelectMenu>();
    ASSERT_EQ(menu.pageCount(), 2);
    EXPECT_EQ(menu.page(), 1) << "the page of Level 40";
    EXPECT_TRUE(find("MainMenuUI/LevelSelect/Panel/Grid/Level 40"));
    EXPECT_FALSE(shown("MainMenuUI/LevelSelect/Panel/NextPage"));
    click("MainMenuUI/LevelSelect/Panel/PreviousPage");
    EXPECT_EQ(menu.page(), 0);
    EXPECT_TRUE(find("MainMenuUI/LevelSelect/Panel/Grid/Level 0"));
    EXPECT_FALSE(find("MainMenuUI/LevelSelect/Panel/Grid/Level 40"));
    EXPECT_TRUE(shown("MainMenuUI/LevelSelect/Panel/NextPage"));
}

}  // namespace
