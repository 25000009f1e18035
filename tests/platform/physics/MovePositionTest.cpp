/*
 * Checks how movePosition carries a body to a target: a kinematic body arrives exactly, a dynamic
 * one arrives if the way is free and is stopped by a wall. A call only sets a request, which the
 * next physics step carries out, so the tests pair calls with frames and then read the position
 * and the remaining velocity.
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "support/TestWorld.h"

using engine::Entity;
using engine::Vec2;
using physics_test::Body;
using testing_support::TestWorld;

namespace {

constexpr float kStep = 0.02f;

class PhysicsMovePositionTest : public ::testing::Test {
protected:
    TestWorld tw;
};

TEST_F(PhysicsMovePositionTest, KinematicBodyArrivesAtTheNextStepAndStopsThere) {
    Entity& e = physics_test::makeBox(tw.world(), "Lift", Body::Kinematic, {0, 0});
    auto& rb = physics_test::body(e);
    // Two frames of 0.01 s add up to one 0.02 s step. The position is therefore unchanged after
    // the first and on the target after the second.
    rb.movePosition({1.2f, -0.7f});
    tw.frame(0.01f);  // no step in this frame
    EXPECT_EQ(e.position().xy(), (Vec2{0, 0}));
    tw.frame(0.01f);
    EXPECT_EQ(e.position().xy(), (Vec2{1.2f, -0.7f}));
    EXPECT_EQ(rb.velocity(), (Vec2{0, 0})) << "the move's velocity lasted one step";
    tw.frames(3, kStep);
    EXPECT_EQ(e.position().xy(), (Vec2{1.2f, -0.7f}));

    // These values have no exact float form, so a position integrated from velocity times step
    // length could miss them by a rounding error. That is why they are compared with == and not
    // with a tolerance.
    for (Vec2 target : {Vec2{1.37f, -0.73f}, Vec2{0.1f, 0.2f}, Vec2{-0.333f, 1.7f}}) {
        rb.movePosition(target);
        tw.frame(kStep);
        EXPECT_EQ(e.position().xy(), target) << "exactly there, not a rounding error away";
    }
    rb.movePosition({20, 0});  // farther than Box2D moves a body in a step: a teleport
    tw.frame(kStep);
    EXPECT_EQ(e.position().xy(), (Vec2{20, 0}));
}

TEST_F(PhysicsMovePositionTest, KinematicMovePushesADynamicBodyOutOfTheWay) {
    Entity& pusher = physics_test::makeBox(tw.world(), "Pusher", Body::Kinematic, {0, 0});
    Entity& crate = physics_test::makeBox(tw.world(), "Crate", Body::Dynamic, {1.2f, 0});
    // The gap between the boxes is 0.2, so at 0.05 per step the pusher reaches the crate after
    // about four steps. It ends with its right face at x = 1.5, which puts a pushed crate's centre
    // near 2.0.
    for (int i = 1; i <= 20; ++i) {
        physics_test::body(pusher).movePosition({0.05f * static_cast<float>(i), 0});
        tw.frame(kStep);
    }
    EXPECT_NEAR(pusher.position().x, 1.0f, 1e-4f);
    EXPECT_GT(crate.position().x, 1.9f) << "the crate was pushed, not passed through";
}

TEST_F(PhysicsMovePositionTest, UnobstructedDynamicBodyLandsOnTheTargetDespiteGravity) {
    // makeBall leaves gravity on, unlike makeBox, so the step has to cancel its pull to land
    // within 1e-4 of the target.
    Entity& hook = physics_test::makeBall(tw.world(), "Hook", Body::Dynamic, {0, 0}, 0.25f);
    physics_test::body(hook).movePosition({1, 1});
    tw.frame(kStep);
    EXPECT_NEAR(hook.position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(hook.position().y, 1.0f, 1e-4f);
    EXPECT_NEAR(physics_test::body(hook).velocity().magnitude(), 0.0f, 1e-4f);
}

struct WallCase {
    const char* name;
    bool everyStep;  // the drag goes on (true) or is one call (false)
    Vec2 target;
};

class PhysicsMovePositionWallTest : public ::testing::TestWithParam<WallCase> {};

TEST_P(PhysicsMovePositionWallTest, DynamicBodyDraggedAtAWallNeverPassesIt) {
    TestWorld tw;
    physics_test::makeBox(tw.world(), "Wall", Body::None, {5, 0}, false, {1, 10});
    Entity& hook = physics_test::makeBall(tw.world(), "Hook", Body::Dynamic, {0, 0}, 0.25f);
    const float face = 4.5f - 0.25f;  // where the hook's centre touches the wall
    float closest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        if (GetParam().everyStep || i == 0) physics_test::body(hook).movePosition(GetParam().target);
        tw.frame(kStep);
        // Checked at each step, because a hook that went through the wall and came back would look
        // right at the end. The 0.02 allows for slight overlap at the contact.
        ASSERT_LT(hook.position().x, face + 0.02f) << "step " << i;
        closest = std::max(closest, hook.position().x);
    }
    // A single call gives no lasting push, so reaching the wall is demanded only when the drag is
    // repeated.
    if (GetParam().everyStep) {
        EXPECT_GT(closest, face - 0.05f) << "it was pressed against the wall";
    }
}

INSTANTIATE_TEST_SUITE_P(PhysicsMovePosition, PhysicsMovePositionWallTest,
                         ::testing::Values(WallCase{"DraggedEveryStepJustBehind", true, {6, 0}},
                                           WallCase{"DraggedEveryStepFarBehind", true, {40, 0}},
                                           WallCase{"OneCallFarBehind", false, {40, 0}},
                                           WallCase{"DraggedEveryStepFarBehindAndUp", true, {40, 3}}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
