/*
 * Checks that a toggle's value, its checkmark and its change event stay in step, whether the value
 * comes from the scene, from code or from a click. The fixture loads a toggle that is off and
 * records each value it announces. Reading that list beside isOn and the checkmark tells a silent
 * change from an announced one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/UIToggle.h"

using namespace ui_test;
using engine::UIToggle;
using testing_support::TestWorld;

namespace {

// A sound toggle as a settings menu has it: the toggle on a row, its box and checkmark children.
// The row itself draws nothing, so a click lands on the box and goes up to the toggle.
class UIToggleTest : public ::testing::Test {
protected:
    // The checkmark lies in the middle of the box, just where the tests click, and has
    // raycastTarget off so that the box beneath takes the hit. The toggle refers to both children
    // by path.
    void SetUp() override {
        ASSERT_TRUE(tw.loadSceneJson(canvasScene(R"({"name": "Sound", "components": [
            {"type": "RectTransform", "sizeDelta": [80, 80]},
            {"type": "UIToggle", "isOn": false, "checkmark": {"ref": "UI/Sound/Box/Check"},
             "targetGraphic": {"ref": "UI/Sound/Box", "component": "UIImage"}}],
          "children": [{"name": "Box", "components": [
              {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
              {"type": "UIImage", "color": "uiPanelLight"}],
            "children": [{"name": "Check", "components": [
              {"type": "RectTransform", "sizeDelta": [50, 50]},
              {"type": "UIImage", "color": "uiToggleOn", "raycastTarget": false}]}]}]})")));
        toggle().onValueChanged.subscribe([this](bool on) { values.push_back(on); });
    }
    UIToggle& toggle() { return component<UIToggle>(tw, "UI/Sound"); }
    // The mark is shown and hidden through its entity's own active flag, so that is what is read.
    bool checkShown() { return find(tw, "UI/Sound/Box/Check").activeSelf(); }

    TestWorld tw;
    std::vector<bool> values;
};

// The scene does not mark the checkmark as inactive, so it is hidden here because the toggle
// applied its loaded isOn of false.
TEST_F(UIToggleTest, TheCheckmarkFollowsTheLoadedValue) {
    EXPECT_FALSE(toggle().isOn);
    EXPECT_FALSE(checkShown());
}

TEST_F(UIToggleTest, SettingWithoutNotifyChangesItSilently) {
    toggle().setIsOnWithoutNotify(true);
    EXPECT_TRUE(toggle().isOn);
    EXPECT_TRUE(checkShown());
    // A frame later there is still no event, so the change was not merely announced late.
    tw.frame();
    EXPECT_TRUE(values.empty());
}

TEST_F(UIToggleTest, AClickFlipsItAndNotifiesOnce) {
    clickAt(tw, {640, 360});
    EXPECT_TRUE(toggle().isOn);
    EXPECT_TRUE(checkShown());
    EXPECT_EQ(values, std::vector<bool>{true});
    // The second click goes through the box again and turns the toggle back, announcing false: one
    // value per click, in order.
    clickAt(tw, {640, 360});
    EXPECT_FALSE(toggle().isOn);
    EXPECT_FALSE(checkShown());
    EXPECT_EQ(values, (std::vector<bool>{true, false}));
}

// Of the three calls just the middle one changes anything: false to false, false to true, then
// true to true. That leaves a single true in the list.
TEST_F(UIToggleTest, SettingTheValueItAlreadyHasRaisesNothing) {
    toggle().setIsOn(false);
    toggle().setIsOn(true);
    toggle().setIsOn(true);
    EXPECT_EQ(values, std::vector<bool>{true});
}

TEST_F(UIToggleTest, ANonInteractableToggleIgnoresClicks) {
    toggle().interactable = false;
    clickAt(tw, {640, 360});
    EXPECT_FALSE(toggle().isOn);
    EXPECT_TRUE(values.empty());
}

}  // namespace
