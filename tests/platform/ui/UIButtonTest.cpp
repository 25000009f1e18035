/*
 * Drives a button with injected pointer input and checks what it does with it: clicks, states,
 * tints and who wins when widgets overlap. A test loads a small canvas from JSON, injects presses,
 * moves and releases in output pixels, and runs frames so that the input is taken in before
 * anything is read back. The first group shares a fixture with a single button; the overlap tests
 * build scenes of their own. Clicks are counted by a ClickCounter, whose subscription points back
 * at the counter itself, so it has to be alive whenever its button may still be clicked.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIToggle.h"

using namespace ui_test;
using engine::UIButton;
using engine::UIImage;
using engine::UISelectable;
using testing_support::TestWorld;

namespace {

// One 300x80 button in the middle of a 1280x720 output: pixels 490..790 by 320..400.
class UIButtonTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test looks for a button in a
    // scene that did not load.
    void SetUp() override { ASSERT_TRUE(tw.loadSceneJson(canvasScene(buttonJson("Play", {300, 80})))); }
    // Looked up by path on each call, so it follows the scene as it is now; while the entity is
    // gone there is nothing for it to return.
    UIButton& play() { return component<UIButton>(tw, "UI/Play"); }

    TestWorld tw;
};

// A click needs both ends of the gesture on the button, while the path between them is free:
// 500,330 to 780,395 is a long way but stays inside 490..790 by 320..400. The last case presses
// one pixel left of the edge, at 489.
TEST_F(UIButtonTest, AClickIsAPressAndAReleaseOverTheSameButton) {
    struct Case {
        const char* name;
        Vec2 press;
        Vec2 release;
        int clicks;
    };
    const Case cases[] = {
        {"press and release in the middle", {640, 360}, {640, 360}, 1},
        {"moved within the button", {500, 330}, {780, 395}, 1},
        {"released elsewhere", {640, 360}, {100, 100}, 0},
        {"pressed elsewhere, released on it", {100, 100}, {640, 360}, 0},
        {"just outside its edge", {489, 360}, {489, 360}, 0},
    };
    for (const Case& c : cases) {
        ClickCounter counter(play());
        pressAndRelease(tw, c.press, c.release);
        EXPECT_EQ(counter.clicks, c.clicks) << c.name;
        // The counter ends with this pass while the button lives on into the next case, so its
        // subscription has to go first; otherwise the next click would call into a dead counter.
        play().onClick.clear();
    }
}

// The counts are read between the steps, which pressAndRelease would not allow. Three frames of
// holding raise nothing, the frame that takes in the release raises one click, and three idle
// frames after it do not repeat it.
TEST_F(UIButtonTest, TheClickComesWithTheReleaseNotThePress) {
    ClickCounter counter(play());
    engine::Input::injectPointerDown({640, 360});
    tw.frames(3);
    EXPECT_EQ(counter.clicks, 0);
    engine::Input::injectPointerUp({640, 360});
    tw.frame();
    EXPECT_EQ(counter.clicks, 1);
    tw.frames(3);
    EXPECT_EQ(counter.clicks, 1);
}

// Not being interactable differs from being disabled as a component: the button goes on being
// drawn and hit, with the Disabled state and tint, and only the click is withheld.
TEST_F(UIButtonTest, ANonInteractableButtonTakesNoClickButShowsDisabled) {
    ClickCounter counter(play());
    play().interactable = false;
    clickAt(tw, {640, 360});
    EXPECT_EQ(counter.clicks, 0);
    EXPECT_EQ(play().state(), UISelectable::State::Disabled);
    EXPECT_EQ(component<UIImage>(tw, "UI/Play").tint(), engine::UiLook::disabledTint);
    // It still covers what lies beneath it.
    EXPECT_TRUE(engine::EventSystem::isPointerOverUI());
}

// Two ways of switching the button off are tried one after the other, with the component enabled
// again before the entity is deactivated, so that each click meets just one of them. The count is
// read after both, and a last click on the restored button shows that the subscription survived
// and that the zero was not a dead counter.
TEST_F(UIButtonTest, ADisabledComponentOrInactiveEntityTakesNoClick) {
    ClickCounter counter(play());
    play().setEnabled(false);
    clickAt(tw, {640, 360});
    play().setEnabled(true);
    find(tw, "UI/Play").setActive(false);
    clickAt(tw, {640, 360});
    EXPECT_EQ(counter.clicks, 0);
    find(tw, "UI/Play").setActive(true);
    clickAt(tw, {640, 360});
    EXPECT_EQ(counter.clicks, 1);
}

TEST_F(UIButtonTest, TheTargetGraphicShowsEachState) {
    UIImage& face = component<UIImage>(tw, "UI/Play");
    // Starts with the pointer off the button, so the first tint read is the resting one.
    pointAt(tw, {100, 100});
    EXPECT_EQ(face.tint(), engine::UiLook::normalTint);
    pointAt(tw, {640, 360});
    EXPECT_EQ(play().state(), UISelectable::State::Highlighted);
    EXPECT_EQ(face.tint(), engine::UiLook::highlightedTint);
    engine::Input::injectPointerDown({640, 360});
    tw.frame();
    EXPECT_EQ(play().state(), UISelectable::State::Pressed);
    EXPECT_EQ(face.tint(), engine::UiLook::pressedTint);
    // The pointer moves away without a release. The look follows whether the pointer is over the
    // button, not just whether it is held, so the state falls back to Normal at once.
    pointAt(tw, {100, 100});  // dragged off while held
    EXPECT_EQ(play().state(), UISelectable::State::Normal);
    engine::Input::injectPointerUp({100, 100});
    tw.frame();
    EXPECT_EQ(face.tint(), engine::UiLook::normalTint);
}

TEST_F(UIButtonTest, AButtonDeactivatedWhileHeldIsNotClickedOnRelease) {
    ClickCounter counter(play());
    engine::Input::injectPointerDown({640, 360});
    tw.frame();
    find(tw, "UI/Play").setActive(false);
    // This frame runs while the button is inactive, which lets the press be forgotten. The button
    // is back before the release, so a press that was still remembered would count as a click
    // here.
    tw.frame();
    find(tw, "UI/Play").setActive(true);
    engine::Input::injectPointerUp({640, 360});
    tw.frames(2);
    EXPECT_EQ(counter.clicks, 0);
}

// The subscriber destroys the very button that is calling it, so the button must get through the
// rest of its click handling. The reference taken here is not used after the click; the test asks
// the scene by path instead.
TEST_F(UIButtonTest, AButtonDestroyedByItsOwnClickIsGoneCleanly) {
    UIButton& button = play();
    int clicks = 0;
    button.onClick.subscribe([&] {
        ++clicks;
        find(tw, "UI/Play").destroy();
    });
    // The click's extra frame after the release gives the destruction time to take effect before
    // the scene is searched.
    clickAt(tw, {640, 360});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(tw.world().activeScene().find("UI/Play"), nullptr);
    // The same spot is now empty, so nothing is left there to catch the pointer.
    clickAt(tw, {640, 360});
    EXPECT_FALSE(engine::EventSystem::isPointerOverUI());
}

// Two widgets over the same pixels: the one drawn last (later in the tree, or on a canvas of
// higher sortingOrder) is the one clicked, and a cover that catches the pointer hides the button.
TEST(UIButtonOverlapTest, TheTopmostWidgetGetsTheClick) {
    // Back covers x 490..790 and Front, moved 100 to the right, 590..890. So 700 lies on both and
    // 500 on Back alone. The second pair of counts shows that being covered in one place does not
    // stop Back from being clicked in another.
    TestWorld tw;
    ASSERT_TRUE(
        tw.loadSceneJson(canvasScene(buttonJson("Back", {300, 80}) + "," + buttonJson("Front", {300, 80}, {100, 0}))));
    ClickCounter back(component<UIButton>(tw, "UI/Back"));
    ClickCounter front(component<UIButton>(tw, "UI/Front"));
    clickAt(tw, {700, 360});  // where both are
    EXPECT_EQ(front.clicks, 1);
    EXPECT_EQ(back.clicks, 0);
    clickAt(tw, {500, 360});  // only the back one
    EXPECT_EQ(back.clicks, 1);
    EXPECT_EQ(front.clicks, 1);
}

TEST(UIButtonOverlapTest, AHigherSortingOrderCanvasIsOnTopWhateverTheTreeOrder) {
    TestWorld tw;
    // Popup comes first in the tree, so tree order alone would put Menu on top. Its sortingOrder
    // of 5 has to outweigh that for Ok to get the click.
    const std::string json = R"({"entities": [
        {"name": "Popup", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [)" +
                             buttonJson("Ok", {300, 80}) + R"(]},
        {"name": "Menu", "components": [{"type": "Canvas"}], "children": [)" +
                             buttonJson("Play", {300, 80}) + "]}]}";
    ASSERT_TRUE(tw.loadSceneJson(json));
    ClickCounter ok(component<UIButton>(tw, "Popup/Ok"));
    ClickCounter play(component<UIButton>(tw, "Menu/Play"));
    clickAt(tw, {640, 360});
    EXPECT_EQ(ok.clicks, 1);
    EXPECT_EQ(play.clicks, 0);
}

TEST(UIButtonOverlapTest, WhatCoversAButtonDecidesWhetherItIsHit) {
    struct Case {
        const char* cover;  // components of an entity stretched over the whole canvas, after the button
        int clicks;
    };
    // An image catches the pointer unless raycastTarget is false, and its alpha plays no part.
    // Text is the other way round: it lets the pointer through unless raycastTarget is true.
    const Case cases[] = {
        {R"({"type": "UIImage", "color": "uiDim"})", 0},
        {R"({"type": "UIImage", "color": [0, 0, 0, 0]})", 0},  // invisible, still catches the pointer
        {R"({"type": "UIImage", "raycastTarget": false})", 1},
        {R"({"type": "UIText", "text": "Over the button"})", 1},
        {R"({"type": "UIText", "text": "Over the button", "raycastTarget": true})", 0},
    };
    for (const Case& c : cases) {
        TestWorld tw;
        // With anchors from 0 to 1 and a sizeDelta of 0 the cover is as large as the canvas, so it
        // lies over the click at 640,360 in each case.
        const std::string cover = R"({"name": "Cover", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, )" +
                                  std::string(c.cover) + "]}";
        ASSERT_TRUE(tw.loadSceneJson(canvasScene(buttonJson("Play", {300, 80}) + "," + cover))) << c.cover;
        ClickCounter counter(component<UIButton>(tw, "UI/Play"));
        clickAt(tw, {640, 360});
        EXPECT_EQ(counter.clicks, c.clicks) << c.cover;
    }
}

// A hit is found on graphics and then handed up to the button. The button spans 580..700 by
// 300..420 and the icon 610..670 by 330..390, so 640,360 hits the icon, while 590,310 is on the
// button's rect but on no graphic and adds no click.
TEST(UIButtonOverlapTest, AClickOnAChildGraphicGoesToTheButtonAbove) {
    TestWorld tw;
    // The button's own entity draws nothing; its icon child catches the pointer.
    ASSERT_TRUE(tw.loadSceneJson(canvasScene(R"({"name": "Settings", "components": [
        {"type": "RectTransform", "sizeDelta": [120, 120]}, {"type": "UIButton"}],
        "children": [{"name": "Icon", "components": [{"type": "RectTransform", "sizeDelta": [60, 60]},
            {"type": "UIImage", "shape": "Circle"}]}]})")));
    ClickCounter counter(component<UIButton>(tw, "UI/Settings"));
    clickAt(tw, {640, 360});
    clickAt(tw, {590, 310});  // inside the button's rect, but no graphic there
    EXPECT_EQ(counter.clicks, 1);
}

}  // namespace
