/*
 * Checks the interface manager against a loaded main menu scene: its screen references, gold
 * display, transition overlay, popups and move notice. The fixture prepares player data and loads
 * the scene before each test body, and the tests then call the manager or the game code that
 * reaches it. Animated results are read after stepping the test world by frames or seconds, so the
 * amount stepped is part of each expectation.
 */
#include <gtest/gtest.h>

#include "core/Global.h"
#include "data/DataGateway.h"
#include "level/GameManager.h"
#include "platform/engine/Time.h"
#include "support/TestWorld.h"
#include "ui/UiManager.h"

using testing_support::TestWorld;

namespace {

// The interface root as the main menu scene holds it.
class UiManagerTest : public ::testing::Test {
protected:
    UiManagerTest() {
        // The player data has to exist before gold is added, and the gold before the scene loads,
        // because the tests count from a display of 120: 120 + 30 = 150, then + 5 = 155.
        DataGateway::Init();
        DataGateway::player->addGold(120);
        tw.world().scenes().loadScene("MainMenu");
        tw.frames(2);
    }
    UiManager& ui() { return UiManager::Instance(); }
    engine::Entity& gold() { return ui().goldDisplay->entity(); }

    TestWorld tw;
};

TEST_F(UiManagerTest, FindsItsScreensAndShowsTheGoldFromTheStart) {
    EXPECT_TRUE(ui().endgameMenu && ui().ratePopup && ui().armyPopup && ui().infoPopup && ui().adsPopup);
    EXPECT_EQ(ui().adsPopup->endgamePopup.get(), ui().endgameMenu.get());
    EXPECT_FALSE(ui().armyPopup->entity().activeSelf()) << "the army popup starts hidden";
    EXPECT_EQ(ui().transition->localScale(), (engine::Vec3{0, 0, 0})) << "the overlay starts invisible";
    EXPECT_EQ(ui().goldDisplay->text, "120") << "shown as soon as the saved data is ready";
    EXPECT_EQ(ui().currentSceneName, "MainMenu");
}

TEST_F(UiManagerTest, AGoldChangePunchesTheDisplayFromRestWithoutBuildUp) {
    Global::AdjustGold(30);
    EXPECT_EQ(ui().goldDisplay->text, "150");
    tw.frames(3);
    // Kept as the reference for the second punch: three frames after a restart from scale 1 must
    // give the same scale within 0.001, whereas a punch stacked on the first would miss it.
    const float midPunch = gold().localScale().x;
    EXPECT_GT(midPunch, 1.05f);
    Global::AdjustGold(5);
    EXPECT_FLOAT_EQ(gold().localScale().x, 1.0f) << "a new change restarts the punch from scale 1";
    tw.frames(3);
    EXPECT_NEAR(gold().localScale().x, midPunch, 1e-3f);
    // With game time stopped, the punch can only settle if it runs on unscaled time.
    engine::Time::setTimeScale(0.0f);
    tw.runSeconds(1.2);
    EXPECT_FLOAT_EQ(gold().localScale().x, 1.0f) << "the punch settles, also while the game is paused";
    EXPECT_EQ(ui().goldDisplay->text, "155");
}

TEST_F(UiManagerTest, TheTransitionGrowsTurnsAndShrinksAwayInOnePointTwoSeconds) {
    ui().TransitionIn(0.7f);
    EXPECT_FLOAT_EQ(ui().transition->localScale().x, 0.3f);
    tw.runSeconds(0.5);
    EXPECT_NEAR(ui().transition->localScale().x, 1.0f, 0.02f);
    EXPECT_NEAR(ui().transition->localRotation(), 180.0f, 2.0f);
    // 0.5 + 0.75 = 1.25 seconds in total, just past the 1.2 second end, so scale and rotation must
    // be back at exactly zero.
    tw.runSeconds(0.75);
    EXPECT_FLOAT_EQ(ui().transition->localScale().x, 0.0f);
    EXPECT_FLOAT_EQ(ui().transition->localRotation(), 0.0f);
}

TEST_F(UiManagerTest, MenusComeAndGoThroughTheCurrentMenu) {
    ui().setMoveNotification(true);
    EXPECT_TRUE(ui().moveNotification->activeSelf());
    ui().ShowEndgameMenu(true);
    EXPECT_EQ(ui().currentMenu.get(), ui().endgameMenu.get());
    ui().HideCurrentMenu();
    EXPECT_FALSE(ui().currentMenu);
    ui().setMoveNotification(false);
    EXPECT_FALSE(ui().moveNotification->activeSelf());

    ui().showInfoPopup("Level 9 isn't ready for now. We will update it soon!");
    EXPECT_TRUE(ui().infoPopup->entity().activeSelf());
    EXPECT_EQ(ui().infoPopup->contentBox->text, "Level 9 isn't ready for now. We will update it soon!");
    ui().showArmyPopup(true);
    EXPECT_TRUE(ui().armyPopup->entity().activeSelf());
    ui().showArmyPopup(false);
    EXPECT_FALSE(ui().armyPopup->entity().activeSelf());
}

TEST_F(UiManagerTest, ALevelTheBuildLacksShowsTheNotReadyMessage) {
    GameManager::Instance().LoadSceneByIndex(50);
    // The message repeats the index passed in, 50, without an offset.
    EXPECT_EQ(ui().infoPopup->contentBox->text, "Level 50 isn't ready for now. We will update it soon!");
}

}  // namespace
