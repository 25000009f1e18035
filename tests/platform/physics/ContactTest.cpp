/*
 * Checks what touching colliders tell each side: which callbacks arrive, how often, and what the
 * collision record holds. The tests build entities in a fresh TestWorld, advance it in 0.02 s
 * frames and then read the strings and Collision2D copies gathered by the probe on each entity.
 * The heard list is asserted before a record is opened, because front() or [0] on an empty vector
 * is undefined behaviour.
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "support/TestWorld.h"

using engine::Collision2D;
using engine::Entity;
using engine::Vec2;
using physics_test::Body;
using physics_test::probe;
using testing_support::TestWorld;

namespace {

constexpr float kStep = 0.02f;

TEST(PhysicsContacts, FallingBallAndGroundEachHearOneContactWithTheOtherSide) {
    TestWorld tw;
    Entity& ground = physics_test::makeBox(tw.world(), "Ground", Body::None, {0, 0}, false, {10, 1});
    // The ground's top is at y = 0.5, so a ball of radius 0.5 comes to rest with its centre at y =
    // 1, a fall of 2 units. The 100 frames last 2 s and include time at rest, so a contact
    // reported again at later steps would show up as extra entries.
    Entity& ball = physics_test::makeBall(tw.world(), "Ball", Body::Dynamic, {0, 3}, 0.5f);
    tw.frames(100, kStep);
    ASSERT_EQ(probe(ball).heard, std::vector<std::string>{"contact:Ground"});
    ASSERT_EQ(probe(ground).heard, std::vector<std::string>{"contact:Ball"});

    const Collision2D& toBall = probe(ball).contacts.front();
    EXPECT_EQ(toBall.collider.get(), ground.getComponent<engine::Collider2D>());
    EXPECT_FALSE(toBall.rigidbody) << "the ground is static";
    EXPECT_EQ(toBall.ownCollider.get(), ball.getComponent<engine::Collider2D>());
    EXPECT_NEAR(toBall.normal.x, 0.0f, 1e-3f);
    EXPECT_NEAR(toBall.normal.y, 1.0f, 1e-3f) << "from the ground towards the ball";
    EXPECT_NEAR(toBall.point.y, 0.5f, 0.05f);

    const Collision2D& toGround = probe(ground).contacts.front();
    EXPECT_EQ(toGround.collider.get(), ball.getComponent<engine::Collider2D>());
    EXPECT_EQ(toGround.rigidbody.get(), &physics_test::body(ball));
    EXPECT_NEAR(toGround.normal.y, -1.0f, 1e-3f);
}

// The creation order is part of the case, so that neither the number of reports nor the sign of
// the normals may depend on which collider was made first.
struct SolidCase {
    Body mover;
    Body target;
    bool moverFirst;
};

class PhysicsSolidContactTest : public ::testing::TestWithParam<SolidCase> {};

TEST_P(PhysicsSolidContactTest, MoverArrivingFromTheLeftReportsOnceWithNormalsFacingEachSide) {
    TestWorld tw;
    Entity* mover = nullptr;
    Entity* target = nullptr;
    auto makeMover = [&] { mover = &physics_test::makeBox(tw.world(), "Mover", GetParam().mover, {-3, 0}); };
    auto makeTarget = [&] { target = &physics_test::makeBox(tw.world(), "Target", GetParam().target, {0, 0}); };
    if (GetParam().moverFirst) {
        makeMover();
        makeTarget();
    } else {
        makeTarget();
        makeMover();
    }
    tw.frame(kStep);
    physics_test::body(*mover).setVelocity({5, 0});
    // The facing sides start 2 units apart (x = -2.5 and x = -0.5). At 5 units per second that
    // takes 0.4 s, or 20 frames, so 30 is a bound with some slack. The mover is stopped at the
    // first report, and the five frames after it would reveal a repeated one.
    for (int i = 0; i < 30 && probe(*mover).heard.empty(); ++i) tw.frame(kStep);
    physics_test::body(*mover).setVelocity({0, 0});
    tw.frames(5, kStep);
    ASSERT_EQ(probe(*mover).heard, std::vector<std::string>{"contact:Target"});
    ASSERT_EQ(probe(*target).heard, std::vector<std::string>{"contact:Mover"});
    EXPECT_NEAR(probe(*mover).contacts[0].normal.x, -1.0f, 1e-3f);
    EXPECT_NEAR(probe(*target).contacts[0].normal.x, 1.0f, 1e-3f);
    // The target's left face is at x = -0.5. The mover advances 0.1 per step and may overlap by
    // about that much when the contact is found, hence the wide tolerance.
    EXPECT_NEAR(probe(*mover).contacts[0].point.x, -0.5f, 0.15f);
}

INSTANTIATE_TEST_SUITE_P(
    PhysicsContacts, PhysicsSolidContactTest,
    ::testing::Values(SolidCase{Body::Dynamic, Body::None, true}, SolidCase{Body::Dynamic, Body::None, false},
                      SolidCase{Body::Kinematic, Body::None, true}, SolidCase{Body::Kinematic, Body::None, false},
                      SolidCase{Body::Kinematic, Body::Static, true}, SolidCase{Body::Kinematic, Body::Kinematic, true},
                      SolidCase{Body::Kinematic, Body::Kinematic, false}),
    [](const auto& param) {
        return std::string(physics_test::bodyName(param.param.mover)) + "Into" +
               physics_test::bodyName(param.param.target) + (param.param.moverFirst ? "_MoverFirst" : "_TargetFirst");
    });

TEST(PhysicsContacts, TriggerAndSolidNeverMix) {
    TestWorld tw;
    Entity& zone = physics_test::makeBox(tw.world(), "Zone", Body::None, {0, 0}, true, {3, 3});
    Entity& wall = physics_test::makeBox(tw.world(), "Wall", Body::None, {0, 0}, false, {1, 1});
    // The hero covers x from 0 to 1, which overlaps both the zone (-1.5 to 1.5) and the wall (-0.5
    // to 0.5) from the first step on. The expected list also fixes the order: the trigger is heard
    // before the contact.
    Entity& hero = physics_test::makeBox(tw.world(), "Hero", Body::Kinematic, {0.5f, 0});
    tw.frame(kStep);
    EXPECT_EQ(probe(hero).heard, (std::vector<std::string>{"enter:Zone", "contact:Wall"}));
    EXPECT_EQ(probe(zone).heard, std::vector<std::string>{"enter:Hero"}) << "static zone and wall stay silent";
    EXPECT_EQ(probe(wall).heard, std::vector<std::string>{"contact:Hero"});
}

}  // namespace
