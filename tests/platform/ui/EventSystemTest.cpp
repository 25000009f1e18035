/*
 * Checks how pointer input is shared between the UI and the game, using one menu scene whose
 * widgets differ in shape, rotation and active state. Tests move or press the injected pointer,
 * step a frame and then ask the event system whether the pointer is over UI, whether the press
 * belongs to it and which widget holds it. Clicks given by entity path are first resolved to a
 * screen position and then take the same route. The last test uses a scene of its own, without an
 * event system component.
 */
#include <gtest/gtest.h>

#include <string>

#include "UiTestSupport.h"
#include "platform/engine/Log.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSystem.h"

using namespace ui_test;
using engine::EventSystem;
using engine::Input;
using engine::LogLevel;
using engine::UIButton;
using testing_support::TestWorld;

namespace {

// A menu: a play button in the middle, a close button in the top-right corner, a hidden
// panel's button, and a round badge (its rect's corners are not on it).
const std::string kMenu = canvasScene(buttonJson("Play", {300, 80}) + R"(,
    {"name": "Close", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
        "pivot": [1, 1], "anchoredPosition": [-20, -20], "sizeDelta": [80, 80]},
        {"type": "UIImage", "shape": "Circle"}, {"type": "UIButton"}]},
    {"name": "Hidden", "active": false, "children": [)" +
                                      buttonJson("Secret", {300, 80}, {0, -200}) + R"(]},
    {"name": "Badge", "components": [{"type": "RectTransform", "sizeDelta": [100, 100], "anchoredPosition": [-400, 0]},
        {"type": "UIImage", "shape": "Circle"}]},
    {"name": "Tilted", "rotation": 90, "components": [{"type": "RectTransform", "sizeDelta": [300, 40],
        "anchoredPosition": [400, 0]}, {"type": "UIImage"}]})");

// What a world drag handler does in onFrame: it must already know whether the press hit UI.
class DragProbe final : public engine::Component {
    ENGINE_COMPONENT(DragProbe, engine::Component)
public:
    int worldPresses = 0;
    int uiPresses = 0;

protected:
    void onFrame() override {
        // Counts only in the frame a press begins, so holding the pointer down adds nothing more.
        if (!Input::getPointerDown()) return;
        // The conditional picks the counter itself, so one increment serves both cases.
        ++(EventSystem::isPointerOverUI() ? uiPresses : worldPresses);
    }
};

class EventSystemTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tw.loadSceneJson(kMenu)); }
    TestWorld tw;
};

TEST_F(EventSystemTest, ThePointerIsOverUIOnlyOverAGraphicThatCatchesIt) {
    struct Case {
        const char* name;
        Vec2 at;
        bool over;
    };
    // Positions are pixels on a 1280x720 screen with y down. The badge is centred at (240, 360)
    // with radius 50, so (195, 315), 45 away on both axes, is about 64 from the centre: inside the
    // rect but off the circle. The tilted bar is centred at (1040, 360) and covers y 210 to 510
    // once upright, so (1040, 220) hits it, while (1170, 360) would hit it only if it lay flat.
    const Case cases[] = {
        {"on the play button", {640, 360}, true},
        {"on its label", {600, 350}, true},
        {"empty space", {100, 600}, false},
        {"on the close button", {1200, 60}, true},
        {"where the hidden button would be", {640, 560}, false},
        {"inside the round badge", {240, 360}, true},
        {"the badge's rect corner, off the circle", {195, 315}, false},
        {"on the tilted bar (it stands upright)", {1040, 220}, true},
        {"where the bar would lie untilted", {1170, 360}, false},
    };
    for (const Case& c : cases) {
        pointAt(tw, c.at);
        EXPECT_EQ(EventSystem::isPointerOverUI(), c.over) << c.name;
    }
}

TEST_F(EventSystemTest, APressOnUIBelongsToItUntilReleased) {
    Input::injectPointerDown({640, 360});
    tw.frame();
    EXPECT_TRUE(EventSystem::pressTakenByUI());
    EXPECT_EQ(EventSystem::pressedWidget(), &component<UIButton>(tw, "UI/Play"));
    pointAt(tw, {100, 600});  // dragged off the button: still the UI's press
    EXPECT_TRUE(EventSystem::pressTakenByUI());
    // The two answers part here: ownership follows where the press began, while being over UI
    // follows where the pointer is now.
    EXPECT_FALSE(EventSystem::isPointerOverUI());
    Input::injectPointerUp({100, 600});
    tw.frame();
    EXPECT_TRUE(EventSystem::pressTakenByUI());  // the release frame is still the UI's
    tw.frame();
    EXPECT_FALSE(EventSystem::pressTakenByUI());

    // A press that begins on empty space belongs to the game, and no widget from the earlier press
    // is left behind.
    Input::injectPointerDown({100, 600});
    tw.frame();
    EXPECT_FALSE(EventSystem::pressTakenByUI());
    EXPECT_EQ(EventSystem::pressedWidget(), nullptr);
}

TEST_F(EventSystemTest, TheGameReadsTheOverUIAnswerInTheFrameOfThePress) {
    DragProbe& probe = tw.world().createEntity("Drag").addComponent<DragProbe>();
    // One click on the button and one on empty space must each raise a different counter, which
    // fails if the probe reads an answer left from the frame before.
    clickAt(tw, {640, 360});
    clickAt(tw, {100, 600});
    EXPECT_EQ(probe.uiPresses, 1);
    EXPECT_EQ(probe.worldPresses, 1);
}

TEST_F(EventSystemTest, AScriptedClickByPathHitsThatWidget) {
    ClickCounter play(component<UIButton>(tw, "UI/Play"));
    ClickCounter close(component<UIButton>(tw, "UI/Close"));
    Input::injectClick("UI/Close");
    tw.frames(3);
    Input::injectClick("UI/Play/Label");  // the label's centre is on the button
    tw.frames(3);
    EXPECT_EQ(close.clicks, 1);
    EXPECT_EQ(play.clicks, 1);
}

TEST_F(EventSystemTest, AScriptedClickFindsTheCornerButtonOnAnyScreen) {
    setOutputSize(tw, 1024, 768);
    ASSERT_TRUE(Input::clickResolver());
    // Calling the resolver directly shows the position it picks, apart from whether the click then
    // lands.
    const std::optional<Vec2> at = Input::clickResolver()("UI/Close");
    ASSERT_TRUE(at.has_value());
    // A 1024x768 screen scales the canvas by 1024/1280 = 0.8, so the margin of 20 becomes 16 and
    // half the button's 80 becomes 32. The centre is therefore at (976, 48).
    EXPECT_NEAR(at->x, 1024 - 16 - 32, 0.01);
    EXPECT_NEAR(at->y, 16 + 32, 0.01);
    ClickCounter close(component<UIButton>(tw, "UI/Close"));
    Input::injectClick("UI/Close");
    tw.frames(3);
    EXPECT_EQ(close.clicks, 1);
}

TEST_F(EventSystemTest, AScriptedClickOnAMissingOrInactiveEntityIsAnErrorNamingIt) {
    struct Case {
        const char* path;
        const char* error;
    };
    const Case cases[] = {
        {"UI/Nope", "UI: cannot click UI/Nope: there is no such entity"},
        {"UI/Hidden/Secret", "UI: cannot click UI/Hidden/Secret: it is inactive"},
    };
    // The counter is attached although the button's parent is inactive, so a click that slipped
    // through would be seen.
    ClickCounter secret(component<UIButton>(tw, "UI/Hidden/Secret"));
    for (const Case& c : cases) {
        // A new capture for each path keeps an error logged for one case from satisfying the next.
        engine::LogCapture log;
        Input::injectClick(c.path);
        tw.frames(3);
        EXPECT_TRUE(log.contains(LogLevel::Error, c.error)) << c.path;
        // A click that cannot be resolved must not leave the pointer held down.
        EXPECT_FALSE(Input::getPointer());
    }
    EXPECT_EQ(secret.clicks, 0);
}

TEST_F(EventSystemTest, TheSceneHoldsTheEventSystemItLooksUp) {
    ASSERT_NE(EventSystem::current(), nullptr);
    // The component sits on the canvas root of the loaded scene, and the static lookup must return
    // that very one.
    EXPECT_EQ(&EventSystem::current()->entity(), &find(tw, "UI"));
}

TEST(EventSystemWorldTest, RoutingWorksWithoutAnEventSystemInTheScene) {
    TestWorld tw;
    // The scene is written out here instead of using the shared helper, so that its root carries a
    // Canvas and nothing else.
    ASSERT_TRUE(tw.loadSceneJson(R"({"entities": [{"name": "UI", "components": [{"type": "Canvas"}],
        "children": [)" + buttonJson("Play", {300, 80}) +
                                 "]}]}"));
    EXPECT_EQ(EventSystem::current(), nullptr);
    ClickCounter play(component<UIButton>(tw, "UI/Play"));
    // The click still arrives, so routing must not depend on current() being non-null.
    clickAt(tw, {640, 360});
    EXPECT_EQ(play.clicks, 1);
}

}  // namespace
