/*
 * Loads physics components from scene JSON without running a frame. The first test takes good
 * values through the whole scene loader and reads them back from the components' getters; the
 * second hands single bad components to the scene builder and checks that it fails with one error
 * naming the component and field.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "PhysicsTestSupport.h"
#include "platform/engine/SceneLoader.h"
#include "platform/physics/DistanceJoint2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "support/TestWorld.h"

using engine::Entity;
using engine::Vec2;
using testing_support::TestWorld;

namespace {

// The joint names Hero by entity and is listed before its own entity's Rigidbody2D, so loading
// must not depend on the order of components.
TEST(PhysicsLoading, SceneFieldsReachTheComponents) {
    TestWorld tw;
    ASSERT_TRUE(tw.loadSceneJson(R"({"entities": [
        {"name": "Hero", "layer": "Character", "components": [
            {"type": "Rigidbody2D", "bodyType": "Kinematic", "gravityScale": 0, "freezeRotation": true, "mass": 3},
            {"type": "CircleCollider2D", "radius": 0.4, "offset": [0, 0.5], "isTrigger": true}]},
        {"name": "Hill", "components": [
            {"type": "PolygonCollider2D", "points": [[0,0],[2,0],[2,2],[1,0.5],[0,2]], "isTrigger": false}]},
        {"name": "Crate", "components": [{"type": "BoxCollider2D", "size": [2, 0.5]},
            {"type": "DistanceJoint2D", "connectedBody": {"ref": "Hero"}, "distance": 2, "anchor": [0.5, 0],
             "maxDistanceOnly": true}, {"type": "Rigidbody2D", "bodyType": "Static"}]}]})"));
    const engine::Scene& scene = tw.world().activeScene();
    // Pointers are dereferenced unchecked from here on; the ASSERT on loading has to come first.
    auto& rb = *scene.findRoot("Hero")->getComponent<engine::Rigidbody2D>();
    EXPECT_EQ(rb.bodyType(), engine::RigidbodyType2D::Kinematic);
    EXPECT_EQ(rb.gravityScale(), 0.0f);
    EXPECT_TRUE(rb.freezeRotation());
    EXPECT_EQ(rb.mass(), 3.0f);
    auto& circle = *scene.findRoot("Hero")->getComponent<engine::CircleCollider2D>();
    EXPECT_EQ(circle.radius(), 0.4f);
    EXPECT_EQ(circle.offset(), (Vec2{0, 0.5f}));
    EXPECT_TRUE(circle.isTrigger());
    auto& hill = *scene.findRoot("Hill")->getComponent<engine::PolygonCollider2D>();
    // The outline keeps its dent at (1, 0.5) and the order of its points: the getter gives back
    // what the file says, not a convex or split form.
    EXPECT_EQ(hill.points(), (std::vector<Vec2>{{0, 0}, {2, 0}, {2, 2}, {1, 0.5f}, {0, 2}}));
    EXPECT_FALSE(hill.isTrigger());
    auto& joint = *scene.findRoot("Crate")->getComponent<engine::DistanceJoint2D>();
    // The reference names the entity, but the joint ends up holding that entity's Rigidbody2D.
    EXPECT_EQ(joint.connectedBody(), &rb);
    EXPECT_EQ(joint.distance(), 2.0f);
    EXPECT_EQ(joint.anchor(), (Vec2{0.5f, 0}));
    EXPECT_TRUE(joint.maxDistanceOnly());
    EXPECT_EQ(scene.findRoot("Crate")->getComponent<engine::BoxCollider2D>()->size(), (Vec2{2, 0.5f}));
}

TEST(PhysicsLoading, BadValuesAreErrorsNamingTheField) {
    TestWorld tw;
    struct Case {
        // JSON text of one component, pasted into a scene with a single entity "E".
        const char* component;
        // A piece the error must contain; most rows ask just for "Type.field" and leave the
        // wording free.
        const char* expected;
    };
    for (const Case& c : {Case{R"({"type": "Rigidbody2D", "bodyType": "Flying"})",
                               "Rigidbody2D.bodyType: \"Flying\" is none of Dynamic, Kinematic, Static"},
                          Case{R"({"type": "PolygonCollider2D", "points": [[0, 0], [1]]})", "PolygonCollider2D.points"},
                          Case{R"({"type": "BoxCollider2D", "isTrigger": "yes"})", "BoxCollider2D.isTrigger"},
                          Case{R"({"type": "CircleCollider2D", "radius": [1]})", "CircleCollider2D.radius"}}) {
        // Made anew for each case, so the count of one below can't include errors from the case
        // before.
        std::vector<std::unique_ptr<Entity>> roots;
        std::vector<std::string> errors;
        const auto doc =
            nlohmann::json::parse(std::string(R"({"entities": [{"name": "E", "components": [)") + c.component + "]}]}");
        EXPECT_FALSE(engine::SceneLoader::buildScene(doc, "bad.json", roots, errors));
        // One fault gives one error. The ASSERT also protects errors[0] when there is none.
        ASSERT_EQ(errors.size(), 1u) << c.component;
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
    }
}

}  // namespace
