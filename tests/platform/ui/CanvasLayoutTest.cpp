#include <gtest/gtest.h>

#include <string>

#include "UiTestSupport.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"

using namespace ui_test;
using engine::Rect;
using engine::RectTransform;
using testing_support::TestWorld;

namespace {

// Three widgets every menu has: a centred 300x80 box, a 160x60 button 20 units in from the
// top-right corner and a panel stretched to the canvas less a margin of 20.
const char* kWidgets = R"(
    {"name": "Centre", "components": [{"type": "RectTransform", "sizeDelta": [300, 80]}]},
    {"name": "Corner", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
        "pivot": [1, 1], "anchoredPosition": [-20, -20], "sizeDelta": [160, 60]}]},
    {"name": "Panel", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
        "sizeDelta": [-40, -40]}]})";

Rect pixels(TestWorld& tw, const std::string& path) {
    const std::optional<Rect> r = component<RectTransform>(tw, path).pixelRect();
    EXPECT_TRUE(r.has_value()) << path;
    return r.value_or(Rect{});
}

TEST(CanvasLayoutTest, AnchorsAndScalingGiveTheseRectsOnEachScreen) {
    struct Case {
        const char* name;
        int width, height;
        const char* canvas;  // extra Canvas fields
        Rect centre, corner, panel;
    };
    const Case cases[] = {
        {"the reference size", 1280, 720, "", {490, 320, 300, 80}, {1100, 20, 160, 60}, {20, 20, 1240, 680}},
        {"16:9 full HD, scaled by 1.5",
         1920,
         1080,
         "",
         {735, 480, 450, 120},
         {1650, 30, 240, 90},
         {30, 30, 1860, 1020}},
        // Narrower: scaled by the width (0.8), the extra height is room above and below.
        {"4:3", 1024, 768, "", {392, 352, 240, 64}, {880, 16, 128, 48}, {16, 16, 992, 736}},
        // Wider: scaled by the height (1.5), the extra width is room left and right.
        {"21:9", 2560, 1080, "", {1055, 480, 450, 120}, {2290, 30, 240, 90}, {30, 30, 2500, 1020}},
        // Letterboxed: the root rect is the reference rectangle, 1024x576 between bars of 96.
        {"4:3 letterboxed",
         1024,
         768,
         R"(, "letterbox": true)",
         {392, 352, 240, 64},
         {880, 112, 128, 48},
         {16, 112, 992, 544}},
        {"21:9 pillarboxed",
         2560,
         1080,
         R"(, "letterbox": true)",
         {1055, 480, 450, 120},
         {1970, 30, 240, 90},
         {350, 30, 1860, 1020}},
        // Matching the height on 4:3 scales by 768/720 and lets the reference's sides go off-screen.
        {"4:3 matching the height",
         1024,
         768,
         R"(, "scaleMode": "MatchWidthOrHeight", "matchWidthOrHeight": 1)",
         {352, 341.333f, 320, 85.333f},
         {832, 21.333f, 170.667f, 64},
         {21.333f, 21.333f, 981.333f, 725.333f}},
        {"pixel for pixel",
         1920,
         1080,
         R"(, "scaleMode": "ConstantPixelSize")",
         {810, 500, 300, 80},
         {1740, 20, 160, 60},
         {20, 20, 1880, 1040}},
    };
    for (const Case& c : cases) {
        TestWorld tw;
        setOutputSize(tw, c.width, c.height);
        ASSERT_TRUE(tw.loadSceneJson(canvasScene(kWidgets, c.canvas))) << c.name;
        EXPECT_TRUE(rectNear(pixels(tw, "UI/Centre"), c.centre)) << c.name;
        EXPECT_TRUE(rectNear(pixels(tw, "UI/Corner"), c.corner)) << c.name;
        EXPECT_TRUE(rectNear(pixels(tw, "UI/Panel"), c.panel)) << c.name;
    }
}

TEST(CanvasLayoutTest, ACornerButtonFollowsAWindowResize) {
    TestWorld tw;
    ASSERT_TRUE(tw.loadSceneJson(canvasScene(kWidgets)));
    EXPECT_TRUE(rectNear(pixels(tw, "UI/Corner"), {1100, 20, 160, 60}));
    setOutputSize(tw, 1024, 768);
    EXPECT_TRUE(rectNear(pixels(tw, "UI/Corner"), {880, 16, 128, 48}));
}

TEST(CanvasLayoutTest, ReferenceRectsAreInCanvasUnitsWithYUp) {
    TestWorld tw;
    setOutputSize(tw, 1920, 1080);
    ASSERT_TRUE(tw.loadSceneJson(canvasScene(kWidgets)));
    const engine::UiRect corner = component<RectTransform>(tw, "UI/Corner").canvasRect().value();
    EXPECT_EQ(corner.min, (Vec2{1100, 640}));
    EXPECT_EQ(corner.max, (Vec2{1260, 700}));
}

// A child is laid out in its parent's rect, and the entity's own scale, rotation and position
// act about its pivot and carry its children along.
TEST(CanvasLayoutTest, ChildrenScaleRotationAndPositionCompose) {
    struct Case {
        const char* name;
        const char* box;     // extra RectTransform fields of the 300x80 box
        const char* entity;  // entity fields of the box
        Rect box_, label;
    };
    const Case cases[] = {
        {"plain", "", "", {490, 320, 300, 80}, {500, 330, 280, 60}},
        {"scaled about its centre", "", R"("scale": [2, 2],)", {340, 280, 600, 160}, {360, 300, 560, 120}},
        {"scaled about its bottom-left",
         R"(, "pivot": [0, 0], "anchoredPosition": [-150, -40])",
         R"("scale": [2, 2],)",
         {490, 240, 600, 160},
         {510, 260, 560, 120}},
        {"turned a quarter", "", R"("rotation": 90,)", {600, 210, 80, 300}, {610, 220, 60, 280}},
        {"moved by its position", "", R"("position": [100, 50],)", {590, 270, 300, 80}, {600, 280, 280, 60}},
    };
    for (const Case& c : cases) {
        TestWorld tw;
        const std::string json = R"({"name": "Box", )" + std::string(c.entity) +
                                 R"( "components": [{"type": "RectTransform", "sizeDelta": [300, 80])" + c.box +
                                 R"(}], "children": [{"name": "Label", "components": [{"type": "RectTransform",
                                 "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -20]}]}]})";
        ASSERT_TRUE(tw.loadSceneJson(canvasScene(json))) << c.name;
        EXPECT_TRUE(rectNear(pixels(tw, "UI/Box"), c.box_, 0.05f)) << c.name;
        EXPECT_TRUE(rectNear(pixels(tw, "UI/Box/Label"), c.label, 0.05f)) << c.name;
    }
}

TEST(CanvasLayoutTest, AnEntityWithoutRectTransformFillsItsParent) {
    TestWorld tw;
    ASSERT_TRUE(tw.loadSceneJson(canvasScene(R"({"name": "Box", "components": [
        {"type": "RectTransform", "sizeDelta": [300, 80]}], "children": [{"name": "Group",
        "children": [{"name": "Fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
        "anchorMax": [1, 1], "sizeDelta": [0, 0]}]}]}]})")));
    EXPECT_TRUE(rectNear(pixels(tw, "UI/Box/Group/Fill"), {490, 320, 300, 80}));
}

TEST(CanvasLayoutTest, AWidgetOnNoCanvasHasNoRect) {
    TestWorld tw;
    ASSERT_TRUE(tw.loadSceneJson(R"({"entities": [{"name": "Loose", "components": [{"type": "RectTransform"}]}]})"));
    EXPECT_FALSE(component<RectTransform>(tw, "Loose").pixelRect().has_value());
}

TEST(CanvasLayoutTest, CodeHelpersPinAndStretch) {
    TestWorld tw;
    engine::Entity& root = tw.world().createEntity("UI");
    root.addComponent<engine::Canvas>();
    engine::Entity& corner = tw.world().createEntity("Corner", &root);
    corner.addComponent<RectTransform>().pinTo({0, 0}, {20, 20}, {100, 50});
    engine::Entity& panel = tw.world().createEntity("Panel", &root);
    panel.addComponent<RectTransform>().stretch(10);
    EXPECT_TRUE(rectNear(corner.getComponent<RectTransform>()->pixelRect().value(), {20, 650, 100, 50}));
    EXPECT_TRUE(rectNear(panel.getComponent<RectTransform>()->pixelRect().value(), {10, 10, 1260, 700}));
}

}  // namespace

namespace {

// The UI's tweens run on real time while the game is paused, and what they do to an entity's
// scale and rotation must reach its rect (a punch on a counter, a turning transition).
TEST(CanvasLayoutTest, ScaleAndRotationTweensOnUiEntitiesMoveTheirRects) {
    TestWorld tw;
    ASSERT_TRUE(tw.loadSceneJson(canvasScene(kWidgets)));
    engine::Time::setTimeScale(0.0f);
    engine::Entity& centre = find(tw, "UI/Centre");
    engine::Tween::scaleTo(centre, {2, 2, 1}, 0.5f).setIgnoreTimeScale();
    engine::Tween::rotateTo(find(tw, "UI/Corner"), 90.0f, 0.5f).setIgnoreTimeScale();
    tw.runSeconds(0.6);
    engine::Time::setTimeScale(1.0f);
    EXPECT_TRUE(rectNear(pixels(tw, "UI/Centre"), {340, 280, 600, 160}, 0.05f));
    // A quarter turn counter-clockwise about its top-right pivot: the 160x60 box stands 60 wide
    // and 160 tall, hanging down from the pivot and to its right.
    EXPECT_TRUE(rectNear(pixels(tw, "UI/Corner"), {1260, 20, 60, 160}, 0.05f));
}

}  // namespace
