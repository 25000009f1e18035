/*
 * Casts rays through a fixed row of unit boxes and checks which collider is reported, where, and
 * with what normal and distance. The fixture places a trigger, a character and two ground boxes
 * along +x, so that layer masks, ray length and start point each change the expected answer. No
 * frame is run after the boxes are made, so queries must find new colliders without a step. Later
 * moves and turns need a step or syncTransforms before a ray sees them.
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
using physics_test::makeBox;
using testing_support::TestWorld;

namespace {

// Along +x from the origin: a trigger at 2, a character at 3, ground at 5 and at 8.
class PhysicsRaycastTest : public ::testing::Test {
protected:
    // The layers are looked up first because the boxes are built with them; a negative index ends
    // the case here. The trigger is put on the ground layer on purpose: the ground mask lets it
    // through, so only its being a trigger can keep it out of the results.
    void SetUp() override {
        ground = LayerMask::NameToLayer("SolidGround");
        character = LayerMask::NameToLayer("Character");
        ASSERT_GE(ground, 0);
        ASSERT_GE(character, 0);
        trigger = makeBox(tw.world(), "Trigger", Body::None, {2, 0}, true, {1, 1}, ground);
        hero = makeBox(tw.world(), "Hero", Body::Kinematic, {3, 0}, false, {1, 1}, character);
        near = makeBox(tw.world(), "Near", Body::None, {5, 0}, false, {1, 1}, ground);
        far = makeBox(tw.world(), "Far", Body::None, {8, 0}, false, {1, 1}, ground);
    }
    std::uint32_t groundMask() const { return LayerMask::GetMask("SolidGround"); }

    TestWorld tw;
    int ground = -1, character = -1;
    engine::Ref<Entity> trigger, hero, near, far;
};

TEST_F(PhysicsRaycastTest, HitsTheClosestColliderOfTheMaskedLayersPastTriggersAndOtherLayers) {
    const auto hit = Physics2D::raycast({0, 0}, {1, 0}, 20.0f, groundMask());
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider.get(), near->getComponent<engine::Collider2D>());
    // Near was made with Body::None, so there is a collider to report but no rigidbody.
    EXPECT_FALSE(hit->rigidbody);
    EXPECT_NEAR(hit->point.x, 4.5f, 1e-4f);
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-4f);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
    // The fraction is the distance over the ray length: 4.5 / 20 = 0.225.
    EXPECT_NEAR(hit->fraction, 4.5f / 20.0f, 1e-5f);
}

TEST_F(PhysicsRaycastTest, MaskDecidesWhichLayersCount) {
    const auto both = Physics2D::raycast({0, 0}, {1, 0}, 20.0f, groundMask() | LayerMask::GetMask("Character"));
    ASSERT_TRUE(both.has_value());
    EXPECT_EQ(&both->collider->entity(), hero.get());
    EXPECT_EQ(both->rigidbody.get(), &physics_test::body(*hero));
    // Hero is centred at 3 and one unit wide, so its near face is at 2.5.
    EXPECT_NEAR(both->distance, 2.5f, 1e-4f);
    EXPECT_FALSE(Physics2D::raycast({0, 0}, {1, 0}, 20.0f, LayerMask::GetMask("Water")).has_value());
    EXPECT_FALSE(Physics2D::raycast({0, 0}, {1, 0}, 20.0f, 0u).has_value());
}

TEST_F(PhysicsRaycastTest, DistanceLimitsTheRayAndAnInfiniteOneReachesFar) {
    // Near's face is at 4.5, so this ray ends 0.1 short of it.
    EXPECT_FALSE(Physics2D::raycast({0, 0}, {1, 0}, 4.4f, groundMask()).has_value());
    // The direction has length 2, yet the distance must come out as 4.5 in world units, not as
    // 2.25 direction lengths.
    const auto unlimited = Physics2D::raycast({0, 0}, {2, 0}, Physics2D::kInfinity, groundMask());
    ASSERT_TRUE(unlimited.has_value());
    EXPECT_EQ(&unlimited->collider->entity(), near.get());
    EXPECT_NEAR(unlimited->distance, 4.5f, 1e-3f) << "the direction's length does not matter";
}

// No direction, no length and a negative length each give an empty result; the negative one must
// not turn into a ray the other way.
TEST_F(PhysicsRaycastTest, DegenerateRaysHitNothing) {
    EXPECT_FALSE(Physics2D::raycast({0, 0}, {0, 0}, 20.0f).has_value());
    EXPECT_FALSE(Physics2D::raycast({0, 0}, {1, 0}, 0.0f).has_value());
    EXPECT_FALSE(Physics2D::raycast({0, 0}, {1, 0}, -3.0f).has_value());
}

// The ray starts at the centre of Near. The next face is Far's at 7.5, which is 2.5 from the
// start.
TEST_F(PhysicsRaycastTest, RayStartingInsideAColliderSkipsItAndHitsTheNext) {
    const auto hit = Physics2D::raycast({5, 0}, {1, 0}, 20.0f, groundMask());
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(&hit->collider->entity(), far.get());
    EXPECT_NEAR(hit->distance, 2.5f, 1e-4f);
}

TEST_F(PhysicsRaycastTest, RaycastAllListsEachSolidColliderOnceNearestFirst) {
    const auto hits = Physics2D::raycastAll({0, 0}, {1, 0}, 20.0f, groundMask() | LayerMask::GetMask("Character"));
    // Fatal, because the lines below index three entries.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(&hits[0].collider->entity(), hero.get());
    EXPECT_EQ(&hits[1].collider->entity(), near.get());
    EXPECT_EQ(&hits[2].collider->entity(), far.get());
}

TEST_F(PhysicsRaycastTest, MovedEntitiesAreSeenAfterTheStepOrAfterSyncTransforms) {
    // Only the entity has moved so far, and the ray still meets Near at x = 5. After
    // syncTransforms it is at 10, behind Far at 8, so Far becomes the closest.
    near->setPosition({10, 0, 0});
    EXPECT_EQ(&Physics2D::raycast({0, 0}, {1, 0}, 20.0f, groundMask())->collider->entity(), near.get())
        << "queries see the world as of the last step";
    Physics2D::syncTransforms();
    EXPECT_EQ(&Physics2D::raycast({0, 0}, {1, 0}, 20.0f, groundMask())->collider->entity(), far.get());
}

TEST_F(PhysicsRaycastTest, NormalFollowsARotatedCollider) {
    Entity& ramp = makeBox(tw.world(), "Ramp", Body::None, {0, -5}, false, {4, 1}, ground);
    ramp.setRotation(45.0f);
    // The step carries the new rotation over to what the queries see.
    tw.frame(0.02f);
    const auto hit = Physics2D::raycast({0, 0}, {0, -1}, 20.0f, groundMask());
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(&hit->collider->entity(), &ramp);
    EXPECT_NEAR(hit->normal.x, -0.7071f, 1e-3f);
    EXPECT_NEAR(hit->normal.y, 0.7071f, 1e-3f);
    // The ray goes down through the ramp's centre. The top face is 0.5 from the centre along its
    // normal, which is 0.5 / cos(45) = 0.7071 straight up.
    EXPECT_NEAR(hit->point.y, -5.0f + 0.7071f, 1e-3f);
}

}  // namespace
