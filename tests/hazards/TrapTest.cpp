/*
 * Checks when a trap is deadly and what that costs a soldier standing in it. A timed trap
 * alternates between rest and one play of its "Active" animation, a rest time of zero makes it
 * deadly at once, and without an animation nothing ends the strike. The tests run frames and watch
 * isActive() and the soldier's lost health, so expected times carry a tolerance or a margin.
 */
#include "hazards/Trap.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/Timer.h"
#include "hazards/HazardFixture.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/physics/PolygonCollider2D.h"

namespace hazards_test {
namespace {

using TrapTest = HazardFixture;

// One change of the trap's state, seen from the frames.
struct Switch {
    // Seconds since the watch began, not world time.
    double at;
    bool active;
};

TEST_F(TrapTest, ATimedTrapRestsThenStrikesForOnePlayOfActiveThenRestsAgain) {
    engine::Entity& e = hazard("Prefabs/Hazards/TimedTrap", {0, 0});
    Trap& trap = *e.getComponent<Trap>();
    Character& standing = soldier({0, 0});  // right in the deadly area, from the first frame
    tw.frame();
    ASSERT_NE(trap.armature.get(), nullptr);
    // The length is read from the animation itself, so the expected times follow the asset if it
    // changes.
    const float activeSeconds = trap.armature->animations.find("Active")->duration;
    ASSERT_FALSE(trap.armature->animations.find("Active")->loop);
    EXPECT_FLOAT_EQ(trap.restTime, 1.0f);

    std::vector<Switch> switches;
    std::vector<double> hits;
    bool wasActive = trap.isActive();
    int lostBefore = lost(standing);
    const double start = engine::Time::time();
    EXPECT_FALSE(wasActive);
    EXPECT_EQ(trap.armature->currentAnimation(), "Idle");
    // Two full cycles give switches at 1, 1 + a, 2 + a and 2 + 2a seconds, where a is the length
    // of Active. The extra 0.3 s lets the last one arrive but stays well short of the next strike,
    // a whole rest later.
    while (engine::Time::time() - start < 2.0 * (1.0 + activeSeconds) + 0.3) {
        tw.frame();
        const double t = engine::Time::time() - start;
        if (trap.isActive() != wasActive) {
            wasActive = trap.isActive();
            switches.push_back({t, wasActive});
            EXPECT_EQ(trap.armature->currentAnimation(), wasActive ? "Active" : "Idle") << t;
        }
        if (lost(standing) != lostBefore) {
            hits.push_back(t);
            // Health is compared frame by frame, so two hits landing in one frame would fail here.
            EXPECT_EQ(lost(standing) - lostBefore, trapHit(standing));
            lostBefore = lost(standing);
        }
    }
    const double frame = testing_support::TestWorld::kFrame;
    ASSERT_EQ(switches.size(), 4u);
    EXPECT_TRUE(switches[0].active);
    EXPECT_NEAR(switches[0].at, 1.0, 2 * frame) << "harmless for the rest time";
    EXPECT_NEAR(switches[1].at - switches[0].at, activeSeconds, 2 * frame) << "deadly for one play of Active";
    EXPECT_NEAR(switches[2].at - switches[1].at, 1.0, 2 * frame) << "and harmless again";
    EXPECT_NEAR(switches[3].at - switches[2].at, activeSeconds, 2 * frame);
    // Standing in it the whole time costs one hit per strike, each as the trap turns deadly.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_NEAR(hits[0], switches[0].at, 2 * frame);
    EXPECT_NEAR(hits[1], switches[2].at, 2 * frame);
}

TEST_F(TrapTest, AnUntimedTrapIsDeadlyFromTheStartAndForEver) {
    engine::Entity& e = build(R"({"name": "Spikes", "components": [
        {"type": "PolygonCollider2D", "isTrigger": true, "points": [[-1, 0], [1, 0], [1, 1], [-1, 1]]},
        {"type": "Trap", "restTime": 0}]})");
    Trap& trap = *e.getComponent<Trap>();
    tw.frame();
    EXPECT_TRUE(trap.isActive());
    ASSERT_NE(trap.restTimer.get(), nullptr);
    EXPECT_TRUE(trap.restTimer->methodToCall.empty()) << "its timer is never connected";
    // The soldier arrives when the trap is already deadly: entering costs one hit, and staying for
    // three seconds adds none.
    Character& walker = soldier({0, 0});
    tw.runSeconds(3.0);
    EXPECT_TRUE(trap.isActive());
    EXPECT_EQ(lost(walker), trapHit(walker));
}

TEST_F(TrapTest, ATimedTrapWithoutAnAnimationStrikesAfterItsFirstRestAndStaysDeadly) {
    engine::Entity& e = build(R"({"name": "Plate", "components": [
        {"type": "PolygonCollider2D", "isTrigger": true, "points": [[-1, 0], [1, 0], [1, 1], [-1, 1]]},
        {"type": "Trap", "restTime": 0.5}]})");
    Trap& trap = *e.getComponent<Trap>();
    // The checks at 0.4 s and 0.6 s lie on either side of the 0.5 s rest. The two seconds after
    // them would hold four more rests, and none of them makes the trap harmless.
    tw.runSeconds(0.4);
    EXPECT_FALSE(trap.isActive());
    tw.runSeconds(0.2);
    EXPECT_TRUE(trap.isActive());
    tw.runSeconds(2.0);
    EXPECT_TRUE(trap.isActive());
}

TEST_F(TrapTest, ASoldierStandingIdleInTheTrapTakesNothing) {
    hazard("Prefabs/Hazards/TimedTrap", {0, 0});
    Character& idle = soldier({0, 0});
    idle.StartIdle();
    // The run outlasts the one-second rest, so the trap has turned deadly with the idle soldier
    // inside it.
    tw.runSeconds(1.5);
    EXPECT_EQ(lost(idle), 0);
}

}  // namespace
}  // namespace hazards_test
