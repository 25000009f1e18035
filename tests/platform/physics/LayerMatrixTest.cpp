/*
 * Checks that the world's layer matrix decides which colliders meet, for triggers and for solid
 * contacts, and that later changes to the matrix or to an entity's layer take effect. Layer
 * numbers are looked up by name, while the collision rule is set on the TestWorld's own layers.
 * Silence alone would prove little, so the tests also include a pair or a phase that does collide.
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "platform/engine/Layers.h"
#include "support/TestWorld.h"

using engine::Entity;
using engine::LayerMask;
using physics_test::Body;
using physics_test::probe;
using testing_support::TestWorld;

namespace {

constexpr float kStep = 0.02f;

// Hook (10) and Water (4) are set not to collide; Hook and SolidGround (9) still do.
class PhysicsLayerMatrixTest : public ::testing::TestWithParam<Body> {
protected:
    void SetUp() override {
        hook = LayerMask::NameToLayer("Hook");
        water = LayerMask::NameToLayer("Water");
        ground = LayerMask::NameToLayer("SolidGround");
        // A negative number would be no valid layer for setCollides, so the test ends here if a
        // name is not found.
        ASSERT_TRUE(hook >= 0 && water >= 0 && ground >= 0);
        tw.world().layers().setCollides(hook, water, false);
    }
    TestWorld tw;
    int hook = -1, water = -1, ground = -1;
};

TEST_P(PhysicsLayerMatrixTest, LayersSetApartMakeNoTrigger) {
    Entity& pool = physics_test::makeBox(tw.world(), "Pool", Body::None, {0, 0}, true, {2, 2}, water);
    Entity& spring = physics_test::makeBox(tw.world(), "Spring", Body::None, {4, 0}, true, {2, 2}, ground);
    // The mover starts clear of both triggers: it covers x from -4.5 to -3.5, the pool -1 to 1 and
    // the spring 3 to 5. It is then placed in the middle of one after the other, with a step at
    // each stop so that an overlap can be noticed.
    Entity& mover = physics_test::makeBox(tw.world(), "Mover", GetParam(), {-4, 0}, false, {1, 1}, hook);
    tw.frame(kStep);
    mover.setPosition({0, 0, 0});
    tw.frame(kStep);
    mover.setPosition({4, 0, 0});
    tw.frame(kStep);
    EXPECT_TRUE(probe(pool).heard.empty());
    EXPECT_EQ(probe(spring).heard, std::vector<std::string>{"enter:Mover"}) << "a colliding pair still reports";
    EXPECT_EQ(probe(mover).heard, std::vector<std::string>{"enter:Spring"});
}

INSTANTIATE_TEST_SUITE_P(PhysicsLayers, PhysicsLayerMatrixTest, ::testing::Values(Body::Kinematic, Body::Dynamic),
                         [](const auto& param) { return std::string(physics_test::bodyName(param.param)); });

TEST(PhysicsLayers, LayersSetApartMakeNoContactAndTheMatrixCountsAtRunTime) {
    TestWorld tw;
    const int hook = LayerMask::NameToLayer("Hook"), water = LayerMask::NameToLayer("Water");
    tw.world().layers().setCollides(hook, water, false);
    Entity& ice = physics_test::makeBox(tw.world(), "Ice", Body::None, {0, 0}, false, {4, 1}, water);
    Entity& ball = physics_test::makeBall(tw.world(), "Ball", Body::Dynamic, {0, 2}, 0.25f, hook);
    tw.frames(50, kStep);
    EXPECT_LT(ball.position().y, -2.0f) << "it fell through";
    EXPECT_TRUE(probe(ice).heard.empty());

    // Both entities already exist when the rule changes, so it has to reach colliders made under
    // the old one. The ball's speed from its first fall is cleared, so it drops again from rest.
    // It settles at 0.75, the ice's top at 0.5 plus the radius of 0.25.
    tw.world().layers().setCollides(hook, water, true);
    ball.setPosition({0, 2, 0});
    physics_test::body(ball).setVelocity({0, 0});
    tw.frames(50, kStep);
    EXPECT_NEAR(ball.position().y, 0.75f, 0.03f) << "it rests on the ice";
    EXPECT_EQ(probe(ice).heard, std::vector<std::string>{"contact:Ball"});

    tw.world().layers().setCollides(hook, water, false);  // while they touch
    // Nothing moves or wakes the ball from here on. If the existing contact were kept, it would
    // stay at y = 0.75.
    tw.frames(50, kStep);
    EXPECT_LT(ball.position().y, 0.0f) << "a resting contact ends when the layers stop colliding";
}

TEST(PhysicsLayers, ChangingAnEntitysLayerAtRunTimeCounts) {
    TestWorld tw;
    const int hook = LayerMask::NameToLayer("Hook"), water = LayerMask::NameToLayer("Water");
    tw.world().layers().setCollides(hook, water, false);
    Entity& pool = physics_test::makeBox(tw.world(), "Pool", Body::None, {0, 0}, true, {2, 2}, water);
    Entity& mover = physics_test::makeBox(tw.world(), "Mover", Body::Kinematic, {0, 0}, false, {1, 1}, hook);
    tw.frame(kStep);
    EXPECT_TRUE(probe(pool).heard.empty());
    // The mover already overlaps the pool and does not move, so the enter callback can only come
    // from the layer change.
    mover.setLayer(0);
    tw.frame(kStep);
    EXPECT_EQ(probe(pool).heard, std::vector<std::string>{"enter:Mover"});
}

}  // namespace
