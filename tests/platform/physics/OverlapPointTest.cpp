/*
 * Checks point queries in two forms: a collider asked about itself, and Physics2D asked which
 * collider lies at a point. Shapes are changed through offset, rotation, scale, trigger and
 * enabled state, and the test points sit just inside or outside the expected outline. The first
 * two tests ask the collider before any frame has run, so its answer must follow the current
 * transform without a step.
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "platform/engine/Layers.h"
#include "platform/physics/Physics2D.h"
#include "support/TestWorld.h"

using engine::Entity;
using engine::LayerMask;
using engine::Physics2D;
using engine::Vec2;
using physics_test::Body;
using testing_support::TestWorld;

namespace {

class PhysicsOverlapPointTest : public ::testing::Test {
protected:
    TestWorld tw;
};

TEST_F(PhysicsOverlapPointTest, BoxFollowsRotationScaleAndOffset) {
    Entity& e = physics_test::makeBox(tw.world(), "Box", Body::None, {10, 0}, false, {2, 1});
    auto& box = *e.getComponent<engine::BoxCollider2D>();
    box.setOffset({1, 0});
    e.setRotation(90.0f);
    e.setLocalScale({2, 1, 1});
    // Local x in [0, 2] (offset 1, width 2), scaled by 2 and turned a quarter: the box covers
    // world x in [9.5, 10.5] and y in [0, 4].
    EXPECT_TRUE(box.overlapPoint({10, 0.5f}));
    EXPECT_TRUE(box.overlapPoint({10.4f, 3.9f}));
    // Without the offset the box would cover y from -2 to 2 and contain this point, so the check
    // fails if the offset is ignored.
    EXPECT_FALSE(box.overlapPoint({10, -0.5f}));
    EXPECT_FALSE(box.overlapPoint({11, 2}));
    tw.frame(0.02f);
    EXPECT_EQ(Physics2D::overlapPoint({10.4f, 3.9f}), &box);
    EXPECT_EQ(Physics2D::overlapPoint({11, 2}), nullptr);
}

TEST_F(PhysicsOverlapPointTest, CircleScalesWithTheLargerAxisAndTriggersCount) {
    Entity& e = physics_test::makeBall(tw.world(), "Ball", Body::None, {0, 0}, 0.5f);
    auto& ball = *e.getComponent<engine::CircleCollider2D>();
    ball.setTrigger(true);
    ball.setOffset({0, 1});
    e.setLocalScale({3, 1, 1});  // radius 1.5 around (0, 1)
    // The centre stays at (0, 1), as the offset has no x part to stretch. This point is 1.4 away
    // and inside the radius of 1.5; the one at y = -0.6 is 1.6 away and outside.
    EXPECT_TRUE(ball.overlapPoint({0, 2.4f}));
    EXPECT_TRUE(ball.overlapPoint({1.4f, 1}));
    EXPECT_FALSE(ball.overlapPoint({0, -0.6f}));
    tw.frame(0.02f);
    EXPECT_EQ(Physics2D::overlapPoint({0, 2.4f}), &ball);
    // Disabling must count at once for both queries, as no frame runs in between.
    ball.setEnabled(false);
    EXPECT_FALSE(ball.overlapPoint({0, 1}));
    EXPECT_EQ(Physics2D::overlapPoint({0, 1}), nullptr);
}

TEST_F(PhysicsOverlapPointTest, LayerMaskPicksAmongOverlappingColliders) {
    const int ground = LayerMask::NameToLayer("SolidGround"), character = LayerMask::NameToLayer("Character");
    Entity& floor = physics_test::makeBox(tw.world(), "Floor", Body::None, {0, 0}, false, {4, 4}, ground);
    Entity& hero = physics_test::makeBox(tw.world(), "Hero", Body::Kinematic, {0, 0}, false, {1, 1}, character);
    // Both boxes contain the origin, so the mask alone decides the answer there. At x = 1.5 the
    // hero, which ends at 0.5, is out of reach and the floor is found without a mask.
    EXPECT_EQ(&Physics2D::overlapPoint({0, 0}, LayerMask::GetMask("Character"))->entity(), &hero);
    EXPECT_EQ(&Physics2D::overlapPoint({0, 0}, LayerMask::GetMask("SolidGround"))->entity(), &floor);
    EXPECT_EQ(&Physics2D::overlapPoint({1.5f, 0})->entity(), &floor);
    EXPECT_EQ(Physics2D::overlapPoint({0, 0}, LayerMask::GetMask("Water")), nullptr);
}

}  // namespace
