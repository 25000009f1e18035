/*
 * Checks that entities and their Box2D bodies stay in step in both directions. A frame carries
 * position, rotation, scale and hierarchy changes made by game code over to the bodies, steps the
 * simulation, and writes the movement of dynamic bodies back to the entities. The tests therefore
 * change something, run at least one frame and then read the entity or probe the shapes with
 * raycasts and point queries. Bodies that have gone to sleep and scales that belong to the picture
 * alone get tests of their own.
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "platform/engine/Log.h"
#include "platform/physics/Physics2D.h"
#include "platform/tween/Tween.h"
#include "support/TestWorld.h"

using engine::Entity;
using engine::Physics2D;
using engine::Rigidbody2D;
using engine::RigidbodyType2D;
using engine::Vec2;
using physics_test::Body;
using physics_test::probe;
using testing_support::TestWorld;

namespace {

// Frame time in seconds. One such frame makes one physics step, which the worked distances rely
// on: 25 frames are 25 steps.
constexpr float kStep = 0.02f;

// The crate is a child, so the simulated world position has to come back through the parent's
// offset of (2, 0, 5).
TEST(PhysicsBodySync, FallingBodyIsWrittenBackToItsEntityEveryStep) {
    TestWorld tw;
    Entity& parent = tw.world().createEntity("Parent");
    parent.setPosition({2, 0, 5});
    Entity& crate = tw.world().createEntity("Crate", &parent);
    crate.setLocalPosition({1, 0, 0.5f});
    crate.addComponent<Rigidbody2D>();
    crate.addComponent<engine::BoxCollider2D>();
    tw.frames(25, kStep);
    // Box2D integrates velocity before position: after n steps of h, y = -g h^2 n (n + 1) / 2.
    EXPECT_NEAR(crate.position().y, -9.81f * kStep * kStep * 25 * 26 / 2, 1e-3f);
    // 2 from the parent plus 1 of its own; a straight fall leaves it alone. In the same way z
    // stays 5 + 0.5.
    EXPECT_NEAR(crate.position().x, 3.0f, 1e-5f);
    EXPECT_FLOAT_EQ(crate.position().z, 5.5f) << "depth is the entity's own";
    // Speed grows by g * h a step: 9.81 * 0.02 * 25 = 4.905 downwards.
    EXPECT_NEAR(crate.getComponent<Rigidbody2D>()->velocity().y, -9.81f * kStep * 25, 1e-3f);
}

TEST(PhysicsBodySync, RotationIsWrittenBackUnlessFrozen) {
    TestWorld tw;
    Entity& wheel = physics_test::makeBall(tw.world(), "Wheel", Body::Dynamic, {0, 0}, 0.5f);
    auto& rb = physics_test::body(wheel);
    rb.setGravityScale(0.0f);
    rb.setAngularVelocity(90.0f);
    // 50 steps of 0.02 s are one second, so 90 degrees a second turn the wheel by 90 degrees.
    tw.frames(50, kStep);
    EXPECT_NEAR(wheel.rotation(), 90.0f, 0.1f);
    EXPECT_NEAR(rb.angularVelocity(), 90.0f, 1e-3f);

    // Freezing keeps the angle reached and doesn't turn it back to 0; the new angular velocity has
    // no effect on it.
    rb.setFreezeRotation(true);
    rb.setAngularVelocity(90.0f);
    tw.frames(50, kStep);
    EXPECT_NEAR(wheel.rotation(), 90.0f, 0.1f);
}

TEST(PhysicsBodySync, GameCodeMovesTeleportTheBodyWithItsRotation) {
    TestWorld tw;
    Entity& lift = physics_test::makeBox(tw.world(), "Lift", Body::Kinematic, {0, 0}, false, {4, 0.2f});
    tw.frame(kStep);
    lift.setPosition({0, 5, 0});
    lift.setRotation(90.0f);
    tw.frame(kStep);
    // Upright, the 4 by 0.2 box covers y from 3 to 7 and x from -0.1 to 0.1. The first point is
    // hit only if the rotation was taken over too; the second would be hit if the box had moved
    // but still lay flat.
    EXPECT_EQ(Physics2D::overlapPoint({0, 6.5f}), lift.getComponent<engine::Collider2D>());
    EXPECT_EQ(Physics2D::overlapPoint({1.5f, 5}), nullptr);
    // The step must not write the old place back over the position game code has set.
    EXPECT_FLOAT_EQ(lift.position().y, 5.0f);
}

TEST(PhysicsBodySync, TeleportsWakeTheBodyAndWhatRestedOnIt) {
    TestWorld tw;
    Entity& shelf = physics_test::makeBox(tw.world(), "Shelf", Body::None, {0, -1}, false, {4, 1});
    Entity& crate = physics_test::makeBox(tw.world(), "Crate", Body::Dynamic, {0, 0.05f});
    Entity& stone = physics_test::makeBox(tw.world(), "Stone", Body::Dynamic, {10, 0.05f});
    physics_test::makeBox(tw.world(), "Floor", Body::None, {10, -1}, false, {4, 1});
    physics_test::body(crate).setGravityScale(1.0f);
    physics_test::body(stone).setGravityScale(1.0f);
    tw.frames(100, kStep);
    // Two seconds are enough to land and fall asleep. Without these checks the test could pass
    // with bodies that were awake all along and needed no waking.
    ASSERT_FALSE(physics_test::body(crate).isAwake());
    ASSERT_FALSE(physics_test::body(stone).isAwake());

    stone.setPosition({10, 5, 0});   // a sleeping body lifted by game code falls again
    shelf.setPosition({0, -20, 0});  // and one whose support was moved away falls too
    // Ten steps of falling are 9.81 * 0.0004 * 55 = 0.216, so the stone gets to about 4.78 and the
    // crate, which rested near 0, to about -0.2. A body left asleep would not have moved.
    tw.frames(10, kStep);
    EXPECT_LT(stone.position().y, 4.9f);
    EXPECT_LT(crate.position().y, -0.1f);
}

// A sleeping body makes no new contacts: one that game code moves a body next to must be woken,
// even when the two do not touch yet, and whether or not the mover comes first in the world.
TEST(PhysicsBodySync, ABodyMovedNextToASleepingOneWakesIt) {
    for (const bool moverFirst : {true, false}) {
        SCOPED_TRACE(moverFirst ? "mover made first" : "mover made last");
        TestWorld tw;
        Entity* lift = nullptr;
        // Wrapped in a lambda so that the same lift can be made before or after the crate, and the
        // order of creation is the one thing that differs between the passes.
        auto makeLift = [&] { lift = &physics_test::makeBox(tw.world(), "Lift", Body::Kinematic, {10, 0}); };
        if (moverFirst) makeLift();
        physics_test::makeBox(tw.world(), "Floor", Body::None, {0, -1}, false, {4, 1});
        Entity& crate = physics_test::makeBox(tw.world(), "Crate", Body::Dynamic, {0, 0.05f});
        // The control: it sleeps far from the lift and must go on sleeping, so waking the whole
        // world at each move would fail the test.
        Entity& far = physics_test::makeBox(tw.world(), "Far", Body::Dynamic, {-20, 0.05f});
        physics_test::makeBox(tw.world(), "FarFloor", Body::None, {-20, -1}, false, {4, 1});
        if (!moverFirst) makeLift();
        physics_test::body(crate).setGravityScale(1.0f);
        physics_test::body(far).setGravityScale(1.0f);
        tw.frames(100, kStep);
        ASSERT_FALSE(physics_test::body(crate).isAwake());
        ASSERT_FALSE(physics_test::body(far).isAwake());

        lift->setPosition({1.05f, 0.05f, 0});  // a hair beside the crate
        tw.frame(kStep);
        EXPECT_TRUE(physics_test::body(crate).isAwake());
        EXPECT_FALSE(physics_test::body(far).isAwake()) << "nothing moved near it";
    }
}

TEST(PhysicsBodySync, ScalingAnEntityRebuildsItsShape) {
    TestWorld tw;
    Entity& e = physics_test::makeBall(tw.world(), "Ball", Body::None, {0, 0}, 0.5f);
    tw.frame(kStep);
    // The ray comes from the left and stops at the ball's near edge, so the x of the hit is minus
    // the radius in the world.
    EXPECT_NEAR(Physics2D::raycast({-5, 0}, {1, 0})->point.x, -0.5f, 1e-3f);
    e.setLocalScale({2, 2, 1});
    tw.frame(kStep);
    EXPECT_NEAR(Physics2D::raycast({-5, 0}, {1, 0})->point.x, -1.0f, 1e-3f);
    {
        engine::LogCapture log;  // a pop-in tween starts from nothing: no shape, and nothing to say
        e.setLocalScale({0, 0, 1});
        tw.frame(kStep);
        EXPECT_FALSE(Physics2D::raycast({-5, 0}, {1, 0}).has_value());
        EXPECT_EQ(log.lines().size(), 0u);
        e.setLocalScale({2, 2, 1});
        tw.frame(kStep);
    }

    Entity& big = tw.world().createEntity("Big");
    big.setLocalScale({3, 3, 1});
    // With false the ball keeps its local scale of 2 under the new parent, so its radius becomes
    // 0.5 * 2 * 3 = 3. The ball's own transform values are untouched, so the parent's scale has to
    // be noticed.
    e.setParent(&big, false);
    tw.frame(kStep);
    EXPECT_NEAR(Physics2D::raycast({-5, 0}, {1, 0})->point.x, -3.0f, 1e-3f) << "reparented under a scaled parent";
}

// A blow punches a character's picture taller for a moment: its collider keeps the body's shape
// all along (it neither reaches further nor is rebuilt every step), until code sets a scale.
TEST(PhysicsBodySync, APicturesScaleLeavesTheColliderAsTheBodyHasIt) {
    TestWorld tw;
    Entity& hero = physics_test::makeBox(tw.world(), "Hero", Body::Kinematic, {0, 0}, false, {1.0f, 2.0f});
    tw.frame(kStep);
    // A ray from above reads the height of the collider's top edge: half of the box's 2 units,
    // times the scale the body uses.
    const auto top = [] { return Physics2D::raycast({0, 5}, {0, -1})->point.y; };
    EXPECT_NEAR(top(), 1.0f, 1e-3f);
    engine::Tween::punchScale(engine::Ref<Entity>(&hero), {0.0f, 0.5f, 0.0f}, 0.3f);
    float tallest = 1.0f;
    // 20 frames are 0.4 s and outlast the punch of 0.3 s, so its rise, fall and end are all looked
    // at.
    for (int i = 0; i < 20; ++i) {
        tw.frame(kStep);
        tallest = std::max(tallest, hero.localScale().y);
        EXPECT_NEAR(top(), 1.0f, 1e-3f) << "frame " << i << ", drawn at a scale of " << hero.localScale().y;
    }
    // Guards the loop above: had the tween never changed the drawn scale, the steady top edge
    // would prove nothing.
    EXPECT_GT(tallest, 1.1f) << "the picture was punched";
    hero.setPictureScale({1.0f, 3.0f, 1.0f});  // a pop-in left at another scale: still a picture's
    tw.frame(kStep);
    EXPECT_NEAR(top(), 1.0f, 1e-3f);
    hero.setLocalScale({1.0f, 3.0f, 1.0f});  // the body's own scale
    tw.frame(kStep);
    EXPECT_NEAR(top(), 3.0f, 1e-3f);

    Entity& arm = tw.world().createEntity("Arm", &hero);  // under a punched parent alike
    arm.setLocalPosition({4, 0, 0});
    arm.addComponent<engine::CircleCollider2D>().setRadius(0.5f);
    tw.frame(kStep);
    const auto armLeft = [] { return Physics2D::raycast({2, 0}, {1, 0})->point.x; };
    // The arm sits at x = 4 and its radius is 0.5 * 3 = 1.5, so the left edge is at 2.5. The ray
    // starts at x = 2, beyond the hero's own box, which it would otherwise hit first.
    EXPECT_NEAR(armLeft(), 2.5f, 1e-3f) << "a radius of 0.5 times the body's larger scale, 3";
    hero.setPictureScale({1.0f, 6.0f, 1.0f});
    tw.frame(kStep);
    // Had the picture's 6 counted, the radius would be 3 and the edge at 1.
    EXPECT_NEAR(armLeft(), 2.5f, 1e-3f);
}

// The collider sits on a child and belongs to the parent's body. The body itself stays put; what
// moves is the shape's place on it, so comparing the hero's position alone would miss the change.
TEST(PhysicsBodySync, MovingAColliderUnderItsRigidbodyMovesItsShape) {
    TestWorld tw;
    Entity& hero = tw.world().createEntity("Hero");
    hero.addComponent<Rigidbody2D>().setBodyType(RigidbodyType2D::Kinematic);
    Entity& arm = tw.world().createEntity("Arm", &hero);
    auto& fist = arm.addComponent<engine::CircleCollider2D>();
    fist.setRadius(0.25f);
    tw.frame(kStep);
    EXPECT_EQ(Physics2D::overlapPoint({0, 0}), &fist);
    arm.setLocalPosition({1.5f, 0, 0});  // an animation swings the arm
    tw.frame(kStep);
    EXPECT_EQ(Physics2D::overlapPoint({0, 0}), nullptr);
    EXPECT_EQ(Physics2D::overlapPoint({1.5f, 0}), &fist);
    EXPECT_EQ(fist.attachedRigidbody(), hero.getComponent<Rigidbody2D>());
}

TEST(PhysicsBodySync, RigidbodyAddedLaterCarriesTheColliderAndRemovedLeavesItStatic) {
    TestWorld tw;
    Entity& e = physics_test::makeBox(tw.world(), "Crate", Body::None, {0, 0});
    Entity& zone = physics_test::makeBox(tw.world(), "Zone", Body::None, {0, -5}, true, {4, 1});
    tw.frames(5, kStep);
    EXPECT_FLOAT_EQ(e.position().y, 0.0f);
    auto& rb = e.addComponent<Rigidbody2D>();
    // Holds at once, before a frame has run.
    EXPECT_EQ(e.getComponent<engine::BoxCollider2D>()->attachedRigidbody(), &rb);
    tw.frames(60, kStep);
    EXPECT_LT(e.position().y, -5.0f) << "it fell";
    // 60 steps drop it by 9.81 * 0.0004 * 1830 = 7.18, right through the trigger at -5, which
    // reports but doesn't block. It hears one enter and one exit, however many steps the crate
    // spends inside.
    EXPECT_EQ(probe(zone).heard, (std::vector<std::string>{"enter:Crate", "exit:Crate"}));

    // Disabling the component is what takes the body away here. The collider must stay where the
    // fall had brought it, still found by queries, and not jump back to its start.
    rb.setEnabled(false);
    const float y = e.position().y;
    tw.frames(10, kStep);
    EXPECT_FLOAT_EQ(e.position().y, y) << "static again";
    EXPECT_EQ(e.getComponent<engine::BoxCollider2D>()->attachedRigidbody(), nullptr);
    EXPECT_EQ(Physics2D::overlapPoint({0, y}), e.getComponent<engine::Collider2D>());
}

TEST(PhysicsBodySync, KinematicBodiesIgnoreGravityAndDynamicOnesScaleIt) {
    TestWorld tw;
    Entity& k = physics_test::makeBox(tw.world(), "K", Body::Kinematic, {0, 0});
    Entity& half = physics_test::makeBox(tw.world(), "Half", Body::Dynamic, {5, 0});
    Entity& full = physics_test::makeBox(tw.world(), "Full", Body::Dynamic, {10, 0});
    physics_test::body(k).setGravityScale(1.0f);
    physics_test::body(half).setGravityScale(0.5f);
    physics_test::body(full).setGravityScale(1.0f);
    tw.frames(30, kStep);
    EXPECT_FLOAT_EQ(k.position().y, 0.0f);
    // Both start at rest at height 0, so the distance is in proportion to the scale: after 30
    // steps about -1.82 in full and -0.91 at half. The kinematic box has a gravity scale of 1 and
    // still doesn't move.
    EXPECT_NEAR(half.position().y, 0.5f * full.position().y, 1e-3f);
    EXPECT_TRUE(physics_test::body(k).isKinematic());
}

}  // namespace
