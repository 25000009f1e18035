/*
 * Exercises a distance joint between a kinematic anchor at the origin and a weight hanging 2 units
 * below it. The fixture loads both from scene JSON and keeps handles to them; the tests then move,
 * retune or remove one end, run frames and compare the measured length with the joint's setting.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.h"
#include "platform/physics/DistanceJoint2D.h"
#include "support/TestWorld.h"

using engine::DistanceJoint2D;
using engine::Entity;
using engine::Vec2;
using testing_support::TestWorld;

namespace {

constexpr float kStep = 0.02f;

class PhysicsDistanceJointTest : public ::testing::Test {
protected:
    // When the load fails, the fatal assertion leaves SetUp before the handles are filled, and
    // gtest then skips the test body that would dereference them.
    void SetUp() override {
        ASSERT_TRUE(tw.loadSceneJson(R"({"entities": [
            {"name": "Anchor", "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic"},
                                              {"type": "CircleCollider2D", "radius": 0.1}]},
            {"name": "Weight", "position": [0, -2],
             "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.2},
                            {"type": "DistanceJoint2D", "connectedBody": {"ref": "Anchor"}, "distance": 2}]}]})"));
        anchor = tw.world().activeScene().findRoot("Anchor");
        weight = tw.world().activeScene().findRoot("Weight");
        joint = weight->getComponent<DistanceJoint2D>();
    }
    // Measures between the entity positions, which matches the joint's length because the scene
    // gives the joint no anchor offset.
    float length() const { return Vec2::distance(anchor->position().xy(), weight->position().xy()); }

    // Declared ahead of the handles, so the handles are destroyed before the world they point
    // into.
    TestWorld tw;
    engine::Ref<Entity> anchor;
    engine::Ref<Entity> weight;
    engine::Ref<DistanceJoint2D> joint;
};

TEST_F(PhysicsDistanceJointTest, LoadedFromASceneAndConnected) {
    EXPECT_EQ(joint->connectedBody(), anchor->getComponent<engine::Rigidbody2D>());
    EXPECT_EQ(joint->distance(), 2.0f);
    EXPECT_TRUE(joint->isConnected());
}

TEST_F(PhysicsDistanceJointTest, HoldsItsLengthWhileTheKinematicEndMoves) {
    auto& rb = *anchor->getComponent<engine::Rigidbody2D>();
    // The anchor sweeps sideways at up to 6 units per second while climbing 1 unit in 2 s. The
    // length is checked after each step, since a stretch that recovers would be missed at the end.
    for (int i = 1; i <= 100; ++i) {
        const float t = static_cast<float>(i) * kStep;
        rb.movePosition({3.0f * std::sin(2.0f * t), 0.5f * t});
        tw.frame(kStep);
        ASSERT_NEAR(length(), 2.0f, 0.01f) << "step " << i;
    }
    EXPECT_GT(std::fabs(weight->position().x), 0.1f) << "the weight swung along";
}

TEST_F(PhysicsDistanceJointTest, RopeLetsTheEndsComeCloserRigidDoesNot) {
    for (bool rope : {false, true}) {
        joint->setMaxDistanceOnly(rope);
        weight->setPosition({0, -2, 0});
        auto& rb = *weight->getComponent<engine::Rigidbody2D>();
        rb.setGravityScale(0.0f);
        tw.frame(kStep);
        // Sends the weight straight at the anchor: 3 units per second for 10 frames is 0.6 units,
        // so a rope shortens to about 1.4 while a rigid joint must stay at 2. Gravity is off, as
        // it would slow the approach.
        rb.setVelocity({0, 3});
        tw.frames(10, kStep);
        if (rope) {
            EXPECT_LT(length(), 1.6f);
        } else {
            EXPECT_NEAR(length(), 2.0f, 0.01f);
        }
    }
}

TEST_F(PhysicsDistanceJointTest, DistanceChangedAtRunTimeIsHeldBothWays) {
    weight->getComponent<engine::Rigidbody2D>()->setGravityScale(0.0f);
    for (float d : {3.0f, 1.0f, 2.5f}) {
        joint->setDistance(d);
        tw.frames(50, kStep);
        EXPECT_NEAR(length(), d, 0.01f) << "set to " << d;
    }
}

TEST_F(PhysicsDistanceJointTest, ComesBackWhenTheConnectedBodyReturnsAndLetsGoWhenItIsDestroyed) {
    anchor->setActive(false);
    EXPECT_FALSE(joint->isConnected());
    anchor->setActive(true);
    tw.frame(kStep);
    EXPECT_TRUE(joint->isConnected());
    // A joint still tied to the anchor's last place would keep the weight at y = -2, so falling
    // below -2.5 tells a released joint from one pinned to the world.
    anchor->destroy();
    tw.frame(kStep);
    tw.frames(25, kStep);
    EXPECT_FALSE(joint->isConnected()) << "a destroyed end does not become a world anchor";
    EXPECT_LT(weight->position().y, -2.5f) << "the weight falls free";
}

}  // namespace
