/*
 * Checks how scene JSON becomes render components and what is reported when it cannot. The first
 * test loads one scene through TestWorld and reads the fields back from the components it finds by
 * entity name. The bad-value test calls SceneLoader::buildScene itself, because it needs the list
 * of errors, and feeds it one faulty component at a time. The last test loads a scene that the
 * loader accepts although its polygon cannot be drawn, and expects a logged warning in place of a
 * failed load.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/SceneLoader.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Palette.h"
#include "platform/render/Polyline.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "support/TestWorld.h"

namespace {

using engine::Vec2;

// Scenes write the look by palette names and the renderers' fields by name.
TEST(RenderLoadingTest, ScenesSetEveryRendererFieldAndUseThePaletteByName) {
    testing_support::TestWorld tw;
    // An ASSERT, because the lines below dereference the entities and components found by name and
    // need the scene to be there.
    ASSERT_TRUE(tw.loadSceneJson(R"({"entities": [
      {"name": "Cam", "tag": "MainCamera", "position": [1, 2, -10],
       "components": [{"type": "Camera", "orthographicSize": 4.5, "backgroundColor": "skyTop", "depth": 2}]},
      {"name": "Soldier", "components": [{"type": "SpriteRenderer", "shape": "RoundedRect", "size": [0.8, 1.2],
        "cornerRadius": 0.2, "color": "playerBlue", "outline": true, "outlineWidth": 0.05, "sortingOrder": 3,
        "gradientColor": "#102030", "flipX": true}]},
      {"name": "Panel", "components": [{"type": "SpriteRenderer", "sprite": null, "drawMode": "Sliced",
        "border": [1, 2, 3, 4], "pixelsPerUnit": 64, "points": [[0, 0], [1, 0], [0, 1]], "shape": "Polygon"}]},
      {"name": "Aim", "components": [{"type": "LineRenderer", "positions": [[0, 0], [2, 1]], "width": 0.3,
        "useWorldSpace": false, "startColor": "gold", "endColor": "hazard", "loop": true, "roundCaps": false}]},
      {"name": "Rope", "components": [{"type": "Polyline", "points": [[0, 0], [1, -1]], "width": 0.15,
        "outline": true, "outlineColor": "outline"}]},
      {"name": "Label", "components": [{"type": "TextRenderer", "text": "x3", "fontSize": 0.7, "bold": true,
        "alignment": "Right", "color": "text"}]}
    ]})"));
    auto& scene = tw.world().activeScene();
    const auto* camera = scene.find("Cam")->getComponent<engine::Camera>();
    EXPECT_FLOAT_EQ(camera->orthographicSize, 4.5f);
    // Colours given by name are compared with the Palette constants, not with numbers, so retuning
    // the palette does not break the test.
    EXPECT_EQ(camera->backgroundColor, engine::Palette::skyTop);
    EXPECT_EQ(camera->depth, 2);
    // The scene makes this the main camera through its MainCamera tag; no code here registers it.
    EXPECT_EQ(engine::Camera::main(), camera);

    const auto* soldier = scene.find("Soldier")->getComponent<engine::SpriteRenderer>();
    EXPECT_EQ(soldier->shape, engine::SpriteShape::RoundedRect);
    EXPECT_EQ(soldier->color, engine::Palette::playerBlue);
    EXPECT_EQ(soldier->size, (Vec2{0.8f, 1.2f}));
    EXPECT_TRUE(soldier->outline);
    EXPECT_FLOAT_EQ(soldier->outlineWidth, 0.05f);
    EXPECT_EQ(soldier->outlineColor, engine::Palette::outline) << "the look's outline unless told otherwise";
    // The text form #102030 and the number 0x102030 must give the same colour, so both have to
    // read their digits in the same order.
    EXPECT_EQ(soldier->gradientColor, engine::Color::hex(0x102030));
    EXPECT_EQ(soldier->sortingOrder, 3);
    EXPECT_TRUE(soldier->flipX);

    const auto* panel = scene.find("Panel")->getComponent<engine::SpriteRenderer>();
    EXPECT_EQ(panel->drawMode, engine::SpriteDrawMode::Sliced);
    // The four numbers are left, top, right and bottom, the order the loader's own error message
    // spells out; four different values show up any swap.
    EXPECT_EQ(panel->border, (engine::SliceBorder{1, 2, 3, 4}));
    EXPECT_FALSE(panel->gradientColor) << "no gradient unless one is given";
    EXPECT_EQ(panel->points.size(), 3u);

    const auto* aim = scene.find("Aim")->getComponent<engine::LineRenderer>();
    EXPECT_EQ(aim->positionCount(), 2);
    EXPECT_FALSE(aim->useWorldSpace);
    EXPECT_EQ(aim->endColor, engine::Palette::hazard);
    EXPECT_TRUE(aim->loop);
    EXPECT_FALSE(aim->roundCaps);

    const auto* rope = scene.find("Rope")->getComponent<engine::Polyline>();
    EXPECT_EQ(rope->getPoints().size(), 2u);
    EXPECT_TRUE(rope->outline);

    const auto* label = scene.find("Label")->getComponent<engine::TextRenderer>();
    EXPECT_EQ(label->alignment, engine::TextAlign::Right);
    EXPECT_TRUE(label->bold);
    EXPECT_EQ(label->color, engine::Palette::text);
}

// One faulty component as JSON text, and the part of the error that must be reported for it.
struct BadField {
    const char* component;
    const char* message;
};

TEST(RenderLoadingTest, BadValuesNameTheFileTheEntityAndTheField) {
    testing_support::TestWorld tw;
    // Messages are matched as substrings, so an entry may stop early, as the one for gradientColor
    // does. The first case differs from the valid playerBlue in one capital letter alone: colour
    // names are case-sensitive.
    const BadField cases[] = {
        {R"({"type": "SpriteRenderer", "color": "playerblue"})",
         "SpriteRenderer.color: \"playerblue\" is no colour name"},
        {R"({"type": "SpriteRenderer", "shape": "Star"})", "SpriteRenderer.shape: \"Star\" is none of Rect, RoundedRect, Circle, Polygon"},
        {R"({"type": "SpriteRenderer", "border": [1, 2]})",
         "SpriteRenderer.border: expected a number or [left, top, right, bottom]"},
        {R"({"type": "SpriteRenderer", "border": -1})", "SpriteRenderer.border: borders are not negative"},
        {R"({"type": "SpriteRenderer", "gradientColor": 5})", "SpriteRenderer.gradientColor: expected"},
        {R"({"type": "TextRenderer", "alignment": "Middle"})", "TextRenderer.alignment: \"Middle\" is none of Left, Center, Right"},
        {R"({"type": "Camera", "orthographicSize": "big"})", "Camera.orthographicSize: expected a number"},
    };
    for (const BadField& c : cases) {
        // Adds the component's JSON to any failure in this round of the loop, since all cases
        // share the same checks.
        SCOPED_TRACE(c.component);
        // Wraps the component in a one-entity scene. The entity's name, Thing, is looked for in
        // the error below.
        const auto doc = nlohmann::json::parse(std::string(R"({"entities": [{"name": "Thing", "components": [)") +
                                               c.component + "]}]}");
        std::vector<std::unique_ptr<engine::Entity>> roots;
        std::vector<std::string> errors;
        EXPECT_FALSE(engine::SceneLoader::buildScene(doc, "Level.json", roots, errors));
        // Exactly one error per fault: a single bad value must not set off follow-up errors. The
        // ASSERT also guards the errors[0] reads after it.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("Level.json"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("Thing"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
    }
}

TEST(RenderLoadingTest, APolygonWithTooFewPointsIsAWarningAndDrawsNothing) {
    testing_support::TestWorld tw;
    // The capture has to exist before the load, as the warning is looked for in what was logged
    // while it was listening.
    engine::LogCapture log;
    ASSERT_TRUE(tw.loadSceneJson(R"({"entities": [{"name": "Shard", "components": [
        {"type": "SpriteRenderer", "shape": "Polygon", "points": [[0, 0], [1, 1]]}]}]})"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning,
                             "SpriteRenderer on Shard: a Polygon needs at least 3 points, it has 2"));
    const auto* shard = tw.world().activeScene().find("Shard")->getComponent<engine::SpriteRenderer>();
    // With two points there is no area to draw, so the bounds are empty rather than a box around
    // those points.
    EXPECT_TRUE(shard->worldBounds().isEmpty());
    // Frames must also run with the undrawable shape in the scene, not just the load.
    EXPECT_NO_FATAL_FAILURE(tw.frames(2));
}

}  // namespace
