/*
 * Lays the menus out in pixels at several window sizes, with no real window, and checks the result
 * by arithmetic. The constructor gives the renderer the size under test, and output() hands the
 * same size to every layout calculation, so the two have to agree. Each test opens a screen by
 * click, key or manager call, lets its animation settle and passes its path to checkScreen(), then
 * closes it before the next one is opened.
 */
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "level/GameManager.h"
#include "platform/input/Input.h"
#include "platform/render/FontCache.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIText.h"
#include "platform/ui/UiLayout.h"
#include "support/TestWorld.h"
#include "ui/UiManager.h"
#include "ui/tutorial_image.h"

using testing_support::TestWorld;

namespace {

const std::string kBattleLevel = std::string(HOOKBRIDGE_FIXTURES_DIR) + "/battle/BattleLevel.json";

struct Output {
    int width;
    int height;
};

// Each screen of the menus at the window sizes players use: every text fits its box and is big
// enough to read, every widget is on the screen, no two buttons of a screen overlap or are too
// small to hit, and a click lands where the button is drawn.
class MenusLayoutTest : public ::testing::TestWithParam<Output> {
protected:
    // The size is set before the scene loads, so the menus are laid out for it from their first
    // frame. The save marks the tutorials as watched, which leaves their cards folded until
    // checkTutorialCards() opens them.
    MenusLayoutTest() {
        tw.world().system<engine::RenderSystem>()->setHeadlessSize(GetParam().width, GetParam().height);
        tw.data().write("player.dat", R"({"level": 1, "gold": 99999, "watchedTutorial": [0, 1, 2, 3, 4, 5, 6]})");
        tw.world().scenes().loadScene("MainMenu");
        tw.frames(3);
    }
    // The destructor body runs before the member tw is destroyed, so the render system can still
    // be reached here.
    ~MenusLayoutTest() override { tw.world().system<engine::RenderSystem>()->setHeadlessSize(1280, 720); }

    engine::Vec2 output() const { return {float(GetParam().width), float(GetParam().height)}; }
    // The active scene is searched first, then the persistent one, which holds the UI/ paths
    // across scene loads. The result is null when neither has the path.
    engine::Entity* find(const std::string& path) {
        engine::Entity* e = tw.world().activeScene().find(path);
        return e ? e : tw.world().persistentScene().find(path);
    }
    // A missing placement fails the test but still returns a box, so the remaining widgets are
    // checked too.
    engine::Rect box(const engine::Entity& e) {
        const auto placement = engine::UiLayout::place(e, output());
        EXPECT_TRUE(placement) << e.path();
        return placement ? placement->pixelBox() : engine::Rect{};
    }
    // Half a pixel of slack absorbs rounding: in a window 800 wide a right edge at 800.4 passes
    // and one at 800.6 fails.
    bool onScreen(const engine::Rect& r) const {
        const float slack = 0.5f;
        return r.x >= -slack && r.y >= -slack && r.x + r.w <= output().x + slack && r.y + r.h <= output().y + slack;
    }
    // A gap on one axis is enough, and touching edges count as apart: a box from 100 to 150 and
    // another starting at 150 pass.
    static bool apart(const engine::Rect& a, const engine::Rect& b) {
        return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
    }

    // Folded away (a tutorial card once read): not on the screen at all.
    static bool folded(const engine::Entity& e) {
        // A zero scale on a parent hides everything below it while the entities stay active, so
        // the whole chain is walked. The comparison is exact: a card still shrinking is not folded
        // yet.
        for (const engine::Entity* p = &e; p; p = p->parent())
            if (p->localScale().x == 0.0f) return true;
        return false;
    }

    // The screen at `path`, shown and settled, checked whole.
    void checkScreen(const std::string& path) {
        SCOPED_TRACE(path);
        engine::Entity* screen = find(path);
        ASSERT_TRUE(screen && screen->activeInHierarchy());
        for (engine::UIText* text : screen->getComponentsInChildren<engine::UIText>()) {
            if (!text->entity().activeInHierarchy() || text->text.empty() || folded(text->entity())) continue;
            SCOPED_TRACE(text->entity().path() + " \"" + text->text + "\"");
            const auto placement = engine::UiLayout::place(text->entity(), output());
            ASSERT_TRUE(placement);
            const engine::Rect r = placement->pixelBox();
            EXPECT_TRUE(onScreen(r));
            // Font size in layout units times pixels per unit gives the size on screen: 24 units
            // at 0.5 pixels each make 12 pixels, just enough for the reading check below.
            const float pixels = text->effectiveFontSize() * placement->pixelsPerUnit();
            // The text measured is the one laid out for this placement, not the raw string, so it
            // is compared with the box it was arranged for.
            const engine::Vec2 size = engine::FontCache::measure(text->layoutText(*placement), pixels, text->effectiveBold());
            EXPECT_LE(size.x, r.w + 1.0f) << "too wide";
            EXPECT_LE(size.y, r.h + 1.0f) << "too tall";
            // Pictures of the tutorial cards carry tiny captions of their own; the rest is read.
            if (text->entity().path().find("/Picture/") == std::string::npos) {
                EXPECT_GE(pixels, 12.0f) << "readable";
            }
        }
        // Visible buttons are collected first, because hidden ones may share a place with them
        // without being in the way.
        std::vector<engine::UIButton*> buttons;
        for (engine::UIButton* b : screen->getComponentsInChildren<engine::UIButton>())
            if (b->entity().activeInHierarchy() && !folded(b->entity())) buttons.push_back(b);
        EXPECT_FALSE(buttons.empty());
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            SCOPED_TRACE(buttons[i]->entity().path());
            const engine::Rect a = box(buttons[i]->entity());
            EXPECT_TRUE(onScreen(a));
            EXPECT_GE(a.w, 40.0f) << "big enough to hit";
            EXPECT_GE(a.h, 30.0f);
            // Starting at i + 1 compares each pair once and no button with itself: four buttons
            // give six comparisons.
            for (std::size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_TRUE(apart(a, box(buttons[j]->entity()))) << "overlaps " << buttons[j]->entity().path();
        }
    }
    // Each card unfolded in turn (they are watched, so they slid away at the start) and checked.
    void checkTutorialCards(const std::string& prefix, std::initializer_list<const char*> ids) {
        for (const char* id : ids) {
            engine::Entity* card = find(prefix + id);
            ASSERT_TRUE(card) << prefix << id;
            // A watched card has slid off to the side, so it is moved back before it unfolds;
            // otherwise the on-screen checks would fail.
            card->setLocalPosition({0, 0, 0});
            card->getComponent<tutorial_image>()->ShowTutorial();
            tw.runSeconds(0.3);
            checkScreen(card->path());
            card->getComponent<tutorial_image>()->CloseTutorial();
            tw.runSeconds(0.3);
        }
    }

    void click(const std::string& path) {
        engine::Input::injectClick(path);
        tw.frames(3);
    }

    TestWorld tw;
};

TEST_P(MenusLayoutTest, TheMainMenuAndItsPopupsFitTheWindow) {
    checkScreen("MainMenuUI");
    click("MainMenuUI/OptionButton");  // the click lands on the button as drawn
    tw.runSeconds(0.3);
    checkScreen("UI/GameSettingMenu");
    click("UI/GameSettingMenu/BackButton");
    EXPECT_FALSE(find("UI/GameSettingMenu")->activeSelf());

    UiManager::Instance().showInfoPopup("Army limit reached! Please upgrade assembly area to train more.");
    tw.runSeconds(0.3);
    checkScreen("UI/InfoPopup");
    click("UI/InfoPopup/Panel/CloseButton");
    UiManager::Instance().ShowRatePopup();
    tw.runSeconds(0.3);
    checkScreen("UI/RatePopup");
    click("UI/RatePopup/RatePopup/Buttons/CloseButton");
    // The back key brings up the quit popup only when nothing else is open, so this step has to
    // follow the closing of the other popups.
    engine::Input::injectKeyDown(SDLK_ESCAPE);
    engine::Input::injectKeyUp(SDLK_ESCAPE);
    tw.runSeconds(0.3);
    checkScreen("UI/QuitPopup");
    click("UI/QuitPopup/Panel/NoButton");
    EXPECT_FALSE(find("UI/QuitPopup")->activeSelf());

    checkTutorialCards("MainMenuUI/Tutorial_", {"mainmenu_1", "mainmenu_2"});
}

TEST_P(MenusLayoutTest, TheInGameMenuAndTheTutorialCardsFitTheWindow) {
    GameManager::Instance().LoadScene(kBattleLevel);
    tw.frames(3);
    checkScreen("UI/IngameMenu/LevelControls");
    click("UI/IngameMenu/LevelControls/PauseButton");
    tw.runSeconds(0.3);
    checkScreen("UI/IngameMenu/PauseMenu");
    click("UI/IngameMenu/PauseMenu/Panel/SettingsButton");
    // The settings are checked again here because inside a level they also show the main menu
    // button, which stays hidden when they are opened from the main menu.
    checkScreen("UI/GameSettingMenu");
    click("UI/GameSettingMenu/BackButton");
    click("UI/IngameMenu/PauseMenu/Panel/ResumeButton");
    EXPECT_FALSE(find("UI/IngameMenu/PauseMenu")->activeSelf());

    checkTutorialCards("UI/IngameMenu/LevelControls/Tutorial_", {"ingame_1", "ingame_2"});
}

// 800x600 is a 4:3 window and the other two are 16:9, so both a narrower shape and a plain change
// of scale (1.5 from 1280x720 to 1920x1080) are covered.
INSTANTIATE_TEST_SUITE_P(Windows, MenusLayoutTest,
                         ::testing::Values(Output{800, 600}, Output{1280, 720}, Output{1920, 1080}),
                         [](const auto& p) {
                             return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
                         });

}  // namespace
