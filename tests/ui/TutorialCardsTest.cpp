#include <gtest/gtest.h>

#include <SDL_events.h>

#include <string>

#include "data/DataGateway.h"
#include "level/CheckpointManager.h"
#include "level/GameManager.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UIText.h"
#include "platform/ui/UiLayout.h"
#include "support/TestWorld.h"
#include "ui/PointerWording.h"
#include "ui/TutorialCardPlacement.h"
#include "ui/UiManager.h"
#include "ui/tutorial_image.h"

using testing_support::TestWorld;

namespace {

const std::string kCards = "UI/IngameMenu/LevelControls/Tutorial_";

// A new player's first levels: the in-game cards not read yet.
class TutorialCardsTest : public ::testing::Test {
protected:
    void start(int width, int height, const std::string& watched = "[0, 1, 2, 3, 4]") {
        tw.world().system<engine::RenderSystem>()->setHeadlessSize(width, height);
        tw.data().write("player.dat", R"({"level": 3, "gold": 100, "watchedTutorial": )" + watched + "}");
        tw.world().scenes().loadScene("MainMenu");
        tw.frames(3);
    }
    ~TutorialCardsTest() override { tw.world().system<engine::RenderSystem>()->setHeadlessSize(1280, 720); }

    void playLevel(int index) {
        GameManager::Instance().LoadSceneByIndex(index + 1);  // scene 0 is the main menu
        tw.runSeconds(2.5);                                   // the camera has travelled to the phase
    }
    engine::Entity* find(const std::string& path) {
        engine::Entity* e = tw.world().activeScene().find(path);
        return e ? e : tw.world().persistentScene().find(path);
    }
    tutorial_image& card(const std::string& id) { return *find(kCards + id)->getComponent<tutorial_image>(); }
    engine::Rect face(const std::string& id) {
        return engine::UiLayout::place(*find(kCards + id + "/tutorial_image"), engine::UiLayout::outputSize())->pixelBox();
    }
    bool unfolded(const std::string& id) { return find(kCards + id)->localScale().x > 0.99f; }

    TestWorld tw;
};

bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

struct Window {
    int w, h;
};

// In each of the first levels, at each window size, the card that says to drag the hook onto the
// flag leaves the flag, the hook and the rope's start in sight.
TEST_F(TutorialCardsTest, TheCardsLeaveTheFlagTheHookAndTheRopeInSight) {
    start(1280, 720);
    for (const Window size : {Window{1280, 720}, Window{800, 600}, Window{1920, 1080}}) {
        tw.world().system<engine::RenderSystem>()->setHeadlessSize(size.w, size.h);
        for (int level : {0, 1, 2}) {
            SCOPED_TRACE("Level " + std::to_string(level) + " at " + std::to_string(size.w) + "x" + std::to_string(size.h));
            playLevel(level);
            ASSERT_TRUE(unfolded("ingame_1"));
            const auto keep = TutorialCardPlacement::thingsToKeepInSight();
            ASSERT_GE(keep.size(), 3u) << "the flag's pictures, the hook and the rope's start";
            for (const char* id : {"ingame_1", "ingame_2"}) {
                for (const engine::Rect& r : keep)
                    EXPECT_FALSE(overlap(face(id), r)) << id << " covers (" << r.x << ", " << r.y << ")";
            }

        }
    }
}

// A flag up where the card sits at first (as in Level 2 at 1280x720): the card moves to the
// bottom, and back up once the top is clear.
TEST_F(TutorialCardsTest, ACardOverTheFlagMovesToTheBottom) {
    start(1280, 720);
    playLevel(0);
    const auto* placement = find(kCards + "ingame_1/tutorial_image")->getComponent<TutorialCardPlacement>();
    ASSERT_FALSE(placement->atBottom());
    CheckpointManager* flag = tw.world().findObjectsOfType<CheckpointManager>().front();
    const engine::Vec3 home = flag->entity().localPosition();
    const engine::Rect top = face("ingame_1");
    const engine::Vec2 under = engine::Camera::main()->screenToWorld({top.x + top.w * 0.5f, top.y + top.h * 0.5f});
    flag->entity().setPosition({under.x, under.y, home.z});
    tw.frames(2);
    EXPECT_TRUE(placement->atBottom());
    for (const engine::Rect& r : TutorialCardPlacement::thingsToKeepInSight())
        EXPECT_FALSE(overlap(face("ingame_1"), r)) << "covers (" << r.x << ", " << r.y << ")";
    flag->entity().setLocalPosition(home);
    tw.frames(2);
    EXPECT_FALSE(placement->atBottom());
}

// "Drag the hook onto the flag" goes once the hook is on the flag (the move notice shows), and is
// not shown again; the next card, to hold, stays.
TEST_F(TutorialCardsTest, TheDragCardGoesOnceTheHookIsOnTheFlag) {
    start(1280, 720);
    playLevel(0);
    ASSERT_TRUE(unfolded("ingame_1"));
    tw.runSeconds(1.0);
    EXPECT_TRUE(unfolded("ingame_1")) << "it waits for the hook";
    UiManager::Instance().setMoveNotification(true);  // what the hook does on the checkpoint
    tw.runSeconds(0.5);
    EXPECT_FALSE(unfolded("ingame_1"));
    EXPECT_TRUE(DataGateway::player->CheckIsTutWatched(Tutorial::id::ingame_1));
    EXPECT_FALSE(DataGateway::player->CheckIsTutWatched(Tutorial::id::ingame_2));
    EXPECT_TRUE(unfolded("ingame_2"));
}

// The main menu's first card says "Click PLAY" with a mouse and "Tap PLAY" once a finger touched
// the screen, and "Click" again after a mouse press.
TEST_F(TutorialCardsTest, TheFirstCardSaysClickWithAMouseAndTapOnATouchScreen) {
    start(1280, 720, "[]");
    tw.runSeconds(0.3);
    const engine::UIText& line =
        *find("MainMenuUI/Tutorial_mainmenu_1/tutorial_image/Line")->getComponent<engine::UIText>();
    EXPECT_EQ(line.text, "Click PLAY to lead your army into the next level");

    SDL_Event touch{};
    touch.type = SDL_FINGERDOWN;
    touch.tfinger.touchId = 7;
    touch.tfinger.fingerId = 1;
    touch.tfinger.x = 0.01f;
    touch.tfinger.y = 0.01f;
    engine::InputSystem::current()->handleEvent(touch);
    touch.type = SDL_FINGERUP;
    engine::InputSystem::current()->handleEvent(touch);
    tw.frames(2);
    EXPECT_EQ(line.text, "Tap PLAY to lead your army into the next level");

    SDL_Event mouse{};
    mouse.type = SDL_MOUSEBUTTONDOWN;
    mouse.button.button = SDL_BUTTON_LEFT;
    mouse.button.which = 0;
    engine::InputSystem::current()->handleEvent(mouse);
    mouse.type = SDL_MOUSEBUTTONUP;
    engine::InputSystem::current()->handleEvent(mouse);
    tw.frames(2);
    EXPECT_EQ(line.text, "Click PLAY to lead your army into the next level");
}

}  // namespace
