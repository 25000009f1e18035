/*
 * Checks that UI widgets described in scene JSON come out with the right fields, and that bad
 * values are reported by name. The fixture loads a settings scene from disk into a world, where
 * one test reads the components back and another draws a frame. The error cases skip the fixture
 * and hand small documents to SceneLoader directly, looking only at its return value and its error
 * list.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneLoader.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIInputField.h"
#include "platform/ui/UIText.h"
#include "platform/ui/UIToggle.h"

using namespace ui_test;
using namespace engine;
using testing_support::TestWorld;

namespace {

// Googletest builds a new fixture for each test, so each one starts from its own world and a
// freshly loaded scene.
class UiLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::unique_ptr<Entity>> roots;
        // A fatal failure here also keeps the test body from running, so the tests may rely on the
        // scene being there.
        ASSERT_TRUE(SceneLoader::buildSceneFile(HOOKBRIDGE_FIXTURES_DIR "/ui/Settings.json", roots));
        tw.world().replaceActiveScene(std::make_unique<Scene>("Settings", "Settings.json", -1), std::move(roots));
    }
    TestWorld tw;
};

TEST_F(UiLoadingTest, EveryWidgetFieldIsReadFromTheFile) {
    const Canvas& canvas = component<Canvas>(tw, "UI");
    // A canvas defaults to 1280x720, so this size shows that the file's value was taken.
    EXPECT_EQ(canvas.referenceResolution, (Vec2{1920, 1080}));
    EXPECT_EQ(canvas.scaleMode, CanvasScaleMode::MatchWidthOrHeight);
    EXPECT_EQ(canvas.matchWidthOrHeight, 0.5f);
    EXPECT_TRUE(canvas.letterbox);
    EXPECT_EQ(canvas.letterboxColor, Palette::outline);
    EXPECT_EQ(canvas.sortingOrder, 3);
    EXPECT_NE(find(tw, "UI").getComponent<EventSystem>(), nullptr);

    const RectTransform& panel = component<RectTransform>(tw, "UI/Panel");
    // Together with sizeDelta these anchors make the panel half the canvas wide and 0.8 of it
    // high, less 20 units each way: on the 1920x1080 reference, 940 by 844.
    EXPECT_EQ(panel.anchorMin, (Vec2{0.25f, 0.1f}));
    EXPECT_EQ(panel.anchorMax, (Vec2{0.75f, 0.9f}));
    EXPECT_EQ(panel.pivot, (Vec2{0.5f, 1}));
    EXPECT_EQ(panel.anchoredPosition, (Vec2{0, -10}));
    EXPECT_EQ(panel.sizeDelta, (Vec2{-20, -20}));

    const UIImage& face = component<UIImage>(tw, "UI/Panel");
    EXPECT_EQ(face.shape, UIShape::RoundedRect);
    EXPECT_EQ(face.cornerRadius, 24.0f);
    EXPECT_EQ(face.color, UiLook::panel);
    // Compared as an optional, so an outline colour that was never set fails the check instead of
    // being dereferenced.
    EXPECT_EQ(face.outlineColor, std::optional<Color>(UiLook::panelOutline));
    EXPECT_EQ(face.outlineWidth, 4.0f);

    const UIText& title = component<UIText>(tw, "UI/Panel/Title");
    EXPECT_EQ(title.text, "Settings");
    EXPECT_EQ(title.effectiveFontSize(), UiLook::titleSize);
    EXPECT_TRUE(title.effectiveBold());
    EXPECT_EQ(title.verticalAlignment, TextVerticalAlign::Top);
    EXPECT_FALSE(title.wrap);
    EXPECT_EQ(title.shadowColor, std::optional<Color>(UiLook::textShadow));
    EXPECT_EQ(title.shadowOffset, (Vec2{3, -3}));
    EXPECT_EQ(title.outlineWidth, 1.5f);

    const UIToggle& music = component<UIToggle>(tw, "UI/Panel/Music");
    EXPECT_TRUE(music.isOn);
    // References are compared by address: the one in the file must lead to the very entity or
    // component in this scene.
    EXPECT_EQ(music.checkmark.get(), &find(tw, "UI/Panel/Music/Check"));
    EXPECT_EQ(music.targetGraphic.get(), &component<UIImage>(tw, "UI/Panel/Music"));
    EXPECT_EQ(music.highlightedColor, Color::hex(0xeeeeee));
    EXPECT_EQ(music.pressedScale, 0.9f);
    EXPECT_TRUE(find(tw, "UI/Panel/Music/Check").activeSelf()) << "the checkmark shows the loaded isOn";

    const UIInputField& name = component<UIInputField>(tw, "UI/Panel/Name");
    EXPECT_EQ(name.text, "Kim");
    EXPECT_EQ(name.placeholder, "Your name");
    EXPECT_EQ(name.characterLimit, 12);
    EXPECT_EQ(name.textComponent.get(), &component<UIText>(tw, "UI/Panel/Name/Text"));

    const UIButton& close = component<UIButton>(tw, "UI/Panel/Close");
    EXPECT_FALSE(close.interactable);
    EXPECT_EQ(close.disabledColor, Color(0.5f, 0.5f, 0.5f, 0.5f));
}

TEST_F(UiLoadingTest, AMissingSpriteIsAWarningAndTheFrameStillDraws) {
    // Capturing begins after SetUp has loaded the scene, so the warning must come from drawing or
    // capturing the frame.
    LogCapture log;
    tw.frame();
    const SurfacePtr frame = tw.world().system<RenderSystem>()->captureFrame();
    EXPECT_NE(frame, nullptr);
    EXPECT_TRUE(log.containsPart(LogLevel::Warning, "Sprites/NotThere"));
}

TEST(UiLoadingErrorsTest, ABadWidgetValueIsAnErrorNamingTheField) {
    struct Case {
        const char* component;
        const char* part;  // of the error line
    };
    // The values include unknown names, a wrong JSON type and a reference to an entity that is not
    // there; the error must name the type and the field.
    const Case cases[] = {
        {R"({"type": "UIImage", "shape": "Hexagon"})", "UIImage.shape"},
        {R"({"type": "RectTransform", "anchorMin": "top"})", "RectTransform.anchorMin"},
        {R"({"type": "Canvas", "scaleMode": "Stretch"})", "Canvas.scaleMode"},
        {R"({"type": "UIText", "verticalAlignment": 3.5})", "UIText.verticalAlignment"},
        {R"({"type": "UIToggle", "checkmark": {"ref": "Nope"}})", "UIToggle.checkmark"},
        {R"({"type": "UIButton", "targetGraphic": {"ref": "", "component": "UIButton"}})", "UIButton.targetGraphic"},
        {R"({"type": "UIText", "color": "notAColour"})", "UIText.color"},
    };
    TestWorld tw;
    for (const Case& c : cases) {
        const auto doc = nlohmann::json::parse(R"({"entities": [{"name": "UI", "components": [)" +
                                               std::string(c.component) + "]}]}");
        // Fresh for each case, so an error left by an earlier one can't satisfy the checks below.
        std::vector<std::unique_ptr<Entity>> roots;
        std::vector<std::string> errors;
        EXPECT_FALSE(SceneLoader::buildScene(doc, "Bad.json", roots, errors)) << c.component;
        // Fatal, because front() on an empty vector is undefined.
        ASSERT_FALSE(errors.empty()) << c.component;
        EXPECT_NE(errors.front().find(c.part), std::string::npos) << errors.front();
        EXPECT_NE(errors.front().find("Bad.json"), std::string::npos) << errors.front();
    }
}

}  // namespace
