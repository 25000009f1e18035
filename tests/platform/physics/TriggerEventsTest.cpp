/*
 * Checks who hears trigger enters and exits, how often and when. Boxes carrying a probe are moved,
 * put to sleep, switched in body type, disabled or destroyed; frames are run, and each probe's log
 * is compared with the expected list. The parameterised parts cover the ways to move in and the
 * ways to leave, and the single tests cover special orders of events. Delivery belongs to the
 * physics step: a change made by game code is heard in the next frame that contains one. The
 * probe's call counter is static, so the fixtures that check it reset it first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

#include "PhysicsTestSupport.h"
#include "support/TestWorld.h"

using engine::Entity;
using engine::Ref;
using engine::Vec2;
using physics_test::Body;
using physics_test::makeBox;
using physics_test::PhysicsProbe;
using physics_test::probe;
using testing_support::TestWorld;

namespace {

constexpr float kStep = 0.02f;  // one frame of exactly one physics step

// The three ways to get a box into the target: a velocity carried out by the steps, a direct
// change of the entity's position, and a move requested from the rigidbody.
enum class Move { Velocity, SetPosition, MovePosition };

const char* moveName(Move m) {
    switch (m) {
        case Move::Velocity:
            return "Velocity";
        case Move::SetPosition:
            return "SetPosition";
        case Move::MovePosition:
            return "MovePosition";
    }
    return "?";
}

// One way for two boxes to meet. Which side is the trigger and which was created first must not
// change what either side hears.
struct MatrixCase {
    Body mover;
    Body target;
    bool triggerOnMover;
    bool moverFirst;
    Move move;
};

// All five fields go into the name, because gtest needs a unique name for each case.
std::string caseName(const ::testing::TestParamInfo<MatrixCase>& info) {
    const MatrixCase& c = info.param;
    return std::string(physics_test::bodyName(c.mover)) + "Into" + physics_test::bodyName(c.target) + "_Trigger" +
           (c.triggerOnMover ? "OnMover" : "OnTarget") + (c.moverFirst ? "_MoverFirst_" : "_TargetFirst_") +
           moveName(c.move);
}

// Builds the 112 cases. A dynamic or kinematic mover meets 4 kinds of target in 3 ways, with 2
// trigger sides and 2 creation orders: 2 * 4 * 3 * 4 = 96. A static mover meets the 2 moving kinds
// in one way: 2 * 2 * 4 = 16.
std::vector<MatrixCase> matrixCases() {
    std::vector<MatrixCase> out;
    const Body all[] = {Body::Dynamic, Body::Kinematic, Body::Static, Body::None};
    for (Body mover : all)
        for (Body target : all) {
            // A collider without a rigidbody counts as static here.
            const bool moverStatic = mover == Body::Static || mover == Body::None;
            const bool targetStatic = target == Body::Static || target == Body::None;
            if (moverStatic && targetStatic) continue;  // see TwoStaticCollidersNeverReport
            for (bool triggerOnMover : {true, false})
                for (bool moverFirst : {true, false})
                    for (Move move : {Move::Velocity, Move::SetPosition, Move::MovePosition}) {
                        // A static mover has no velocity to follow, and Body::None has no
                        // rigidbody to ask, so the entity itself must be moved.
                        if (moverStatic && move != Move::SetPosition) continue;
                        out.push_back({mover, target, triggerOnMover, moverFirst, move});
                    }
        }
    return out;
}

class TriggerMatrixTest : public ::testing::TestWithParam<MatrixCase> {
protected:
    // The boxes start 3 apart, with a gap of 2 between their faces, so nothing touches before the
    // test moves the mover. Exactly one of them is the trigger.
    void SetUp() override {
        PhysicsProbe::callsInsideBox2D = 0;
        const MatrixCase& c = GetParam();
        auto makeMover = [&] { mover = makeBox(tw.world(), "Mover", c.mover, {-3, 0}, c.triggerOnMover); };
        auto makeTarget = [&] { target = makeBox(tw.world(), "Target", c.target, {0, 0}, !c.triggerOnMover); };
        if (c.moverFirst) {
            makeMover();
            makeTarget();
        } else {
            makeTarget();
            makeMover();
        }
    }

    // Moves the mover to x by the case's means and runs the frame with that step.
    void moveTo(float x) {
        switch (GetParam().move) {
            case Move::SetPosition:
                mover->setPosition({x, 0, 0});
                break;
            case Move::MovePosition:
                physics_test::body(*mover).movePosition({x, 0});
                break;
            case Move::Velocity:
                break;  // see runWithVelocity
        }
        tw.frame(kStep);
    }

    int heard(Entity& e, const std::string& what) { return probe(e).count(what); }

    TestWorld tw;
    Ref<Entity> mover;
    Ref<Entity> target;
};

TEST_P(TriggerMatrixTest, EachSideHearsOneEnterOnArrivalAndOneExitOnLeaving) {
    // Makes sure that creating the boxes apart reported nothing, so all that is heard later comes
    // from the move.
    tw.frames(2, kStep);
    ASSERT_TRUE(probe(*mover).heard.empty());
    ASSERT_TRUE(probe(*target).heard.empty());

    if (GetParam().move == Move::Velocity) {
        // 7 m/s: 0.14 m a step, from x = -3 through the target (overlap while |x| < 1) to x > 3.
        physics_test::body(*mover).setVelocity({7, 0});
        // The way from -3 to 3 takes 43 steps of 0.14; the limit of 50 ends the loop if the mover
        // gets stuck.
        for (int i = 0; i < 50 && mover->position().x < 3.0f; ++i) {
            tw.frame(kStep);
            const float x = mover->position().x;
            // The boxes touch at |x| = 1, and the band from 0.95 to 1.05 is not judged because
            // contact there depends on rounding and margins. After 15 steps x is -0.90 and the
            // enter must have come; after 29 steps x is 1.06 and the exit must have come as well.
            const bool inside = std::fabs(x)<0.95f, outside = std::fabs(x)> 1.05f;
            const int enters = heard(*mover, "enter:Target"), exits = heard(*mover, "exit:Target");
            if (inside) {
                EXPECT_TRUE(enters == 1 && exits == 0) << "at x = " << x;
            } else if (outside && x < 0) {
                EXPECT_EQ(enters, 0) << "at x = " << x;
            } else if (outside) {
                EXPECT_TRUE(enters == 1 && exits == 1) << "at x = " << x;
            }
        }
        // Without this a mover that stopped early could end the loop before leaving was tested.
        ASSERT_GE(mover->position().x, 3.0f);
    } else {
        moveTo(-1.5f);  // still clear of the target (and a move short enough to be a velocity)
        EXPECT_TRUE(probe(*mover).heard.empty());
        moveTo(0.0f);
        EXPECT_EQ(heard(*mover, "enter:Target"), 1);
        EXPECT_EQ(heard(*target, "enter:Mover"), 1);
        tw.frames(3, kStep);  // staying inside reports nothing more
        EXPECT_EQ(probe(*mover).heard.size(), 1u);
        moveTo(1.5f);
    }
    // The whole logs are compared, so a repeated event, a wrong order or an extra solid contact
    // fails too.
    EXPECT_EQ(probe(*mover).heard, (std::vector<std::string>{"enter:Target", "exit:Target"}));
    EXPECT_EQ(probe(*target).heard, (std::vector<std::string>{"enter:Mover", "exit:Mover"}));
    EXPECT_EQ(PhysicsProbe::callsInsideBox2D, 0);
}

INSTANTIATE_TEST_SUITE_P(PhysicsTriggers, TriggerMatrixTest, ::testing::ValuesIn(matrixCases()), caseName);

TEST(PhysicsTriggers, TwoStaticCollidersNeverReport) {
    // As in Box2D: neither side can move by physics, so nothing reports (a static trigger moved
    // by game code onto static ground is not a touch the game asks about).
    TestWorld tw;
    Entity& a = makeBox(tw.world(), "A", Body::None, {-3, 0}, true);
    Entity& b = makeBox(tw.world(), "B", Body::Static, {0, 0}, false);
    // The first step sees the boxes apart, so the later overlap is a real arrival and not a
    // starting state.
    tw.frame(kStep);
    a.setPosition({0, 0, 0});
    tw.frames(2, kStep);
    EXPECT_TRUE(probe(a).heard.empty());
    EXPECT_TRUE(probe(b).heard.empty());
}

TEST(PhysicsTriggers, KinematicSwitchedFromDynamicInsideATriggerStaysInside) {
    // Box2D drops the body's contacts when its type changes and the engine's own test takes over:
    // the pair must continue without an exit and a second enter.
    TestWorld tw;
    Entity& zone = makeBox(tw.world(), "Zone", Body::None, {0, 0}, true, {4, 4});
    Entity& hero = makeBox(tw.world(), "Hero", Body::Dynamic, {0, 0});
    tw.frame(kStep);
    ASSERT_EQ(probe(hero).heard, std::vector<std::string>{"enter:Zone"});
    physics_test::body(hero).setBodyType(engine::RigidbodyType2D::Kinematic);
    // Several steps after each switch give a late exit or a second enter time to show up in the
    // logs.
    tw.frames(3, kStep);
    physics_test::body(hero).setBodyType(engine::RigidbodyType2D::Dynamic);
    tw.frames(3, kStep);
    EXPECT_EQ(probe(hero).heard, std::vector<std::string>{"enter:Zone"});
    EXPECT_EQ(probe(zone).heard, std::vector<std::string>{"enter:Hero"});
}

TEST(PhysicsTriggers, SleepingBodyTeleportedIntoATriggerIsHeard) {
    // A resting dynamic body falls asleep; being moved by game code must wake it.
    TestWorld tw;
    Entity& ground = makeBox(tw.world(), "Ground", Body::None, {0, -1}, false, {20, 1});
    Entity& zone = makeBox(tw.world(), "Zone", Body::None, {8, 0}, true);
    Entity& crate = makeBox(tw.world(), "Crate", Body::Dynamic, {0, 0.05f});
    // The crate needs gravity to settle: its bottom starts at -0.45, just above the ground's top
    // at -0.5.
    physics_test::body(crate).setGravityScale(1.0f);
    tw.frames(100, kStep);  // 2 s: asleep on the ground
    // If the crate were still awake, the teleport below would not test waking.
    ASSERT_FALSE(physics_test::body(crate).isAwake());
    crate.setPosition({8, 0, 0});
    tw.frame(kStep);
    EXPECT_EQ(probe(zone).count("enter:Crate"), 1);
    // The way out is tested like the way in: one step after the teleport the exit must be there.
    crate.setPosition({0, 0.05f, 0});
    tw.frame(kStep);
    EXPECT_EQ(probe(zone).count("exit:Crate"), 1);
    (void)ground;
}

// Hero has the rigidbody but no collider, and Sensor, its child, has the collider but no
// rigidbody. An event is therefore heard by both, while Chest is told about Sensor, the entity
// that owns the collider.
TEST(PhysicsTriggers, ChildTriggerReportsToItsEntityAndToTheRigidbodysEntity) {
    TestWorld tw;
    Entity& hero = tw.world().createEntity("Hero");
    hero.addComponent<PhysicsProbe>();
    hero.addComponent<engine::Rigidbody2D>().setBodyType(engine::RigidbodyType2D::Kinematic);
    Entity& sensor = tw.world().createEntity("Sensor", &hero);
    sensor.setLocalPosition({2, 0, 0});
    sensor.addComponent<PhysicsProbe>();
    sensor.addComponent<engine::BoxCollider2D>().setTrigger(true);
    Entity& chest = makeBox(tw.world(), "Chest", Body::None, {7, 0});
    tw.frame(kStep);

    hero.setPosition({5, 0, 0});  // the sensor rides along to x = 7
    tw.frame(kStep);
    EXPECT_EQ(probe(sensor).heard, std::vector<std::string>{"enter:Chest"});
    EXPECT_EQ(probe(hero).heard, std::vector<std::string>{"enter:Chest"});
    EXPECT_EQ(probe(chest).heard, std::vector<std::string>{"enter:Sensor"});
    EXPECT_EQ(sensor.getComponent<engine::BoxCollider2D>()->attachedRigidbody(), &physics_test::body(hero));
}

// --- leaving by destruction or deactivation ------------------------------------------------------

enum class Leave { DestroyEntity, DeactivateEntity, DeactivateParent, DisableCollider, DestroyCollider };

// One way for an overlapping pair to end without either box moving away.
struct LeaveCase {
    Body moverKind;
    bool actOnMover;  // which side leaves
    Leave how;
};

std::string leaveName(const ::testing::TestParamInfo<LeaveCase>& info) {
    // Indexed by the value of Leave, so the order must match the enumerators.
    static const char* const names[] = {"DestroyEntity", "DeactivateEntity", "DeactivateParent", "DisableCollider",
                                        "DestroyCollider"};
    const LeaveCase& c = info.param;
    return std::string(physics_test::bodyName(c.moverKind)) + (c.actOnMover ? "_MoverLeaves_" : "_TriggerLeaves_") +
           names[static_cast<int>(c.how)];
}

class TriggerLeaveTest : public ::testing::TestWithParam<LeaveCase> {
protected:
    // Both boxes start at the origin and have entered each other by the end of the first step.
    // Only the side that will leave is put under the holder, so deactivating the holder takes away
    // that side alone.
    void SetUp() override {
        PhysicsProbe::callsInsideBox2D = 0;
        holder = tw.world().createEntity("Holder");  // a parent to deactivate
        Entity& z = makeBox(tw.world(), "Zone", Body::None, {0, 0}, true, {2, 2});
        Entity& m = makeBox(tw.world(), "Mover", GetParam().moverKind, {0, 0});
        (GetParam().actOnMover ? m : z).setParent(holder.get());
        zone = Ref<Entity>(z);
        mover = Ref<Entity>(m);
        tw.frame(kStep);
        ASSERT_EQ(probe(*mover).heard, std::vector<std::string>{"enter:Zone"});
        ASSERT_EQ(probe(*zone).heard, std::vector<std::string>{"enter:Mover"});
    }

    // DeactivateParent does not use e: it works through the holder, which SetUp made the parent of
    // the leaving side.
    void leave(Entity& e) {
        switch (GetParam().how) {
            case Leave::DestroyEntity:
                e.destroy();
                break;
            case Leave::DeactivateEntity:
                e.setActive(false);
                break;
            case Leave::DeactivateParent:
                holder->setActive(false);
                break;
            case Leave::DisableCollider:
                e.getComponent<engine::BoxCollider2D>()->setEnabled(false);
                break;
            case Leave::DestroyCollider:
                e.getComponent<engine::BoxCollider2D>()->destroySelf();
                break;
        }
    }

    TestWorld tw;
    Ref<Entity> holder;
    Ref<Entity> zone;
    Ref<Entity> mover;
};

TEST_P(TriggerLeaveTest, BothSidesStillAliveHearOneExitAfterTheCall) {
    Entity& leaving = GetParam().actOnMover ? *mover : *zone;
    Entity& staying = GetParam().actOnMover ? *zone : *mover;
    // The names are copied before leaving, since the entity may no longer exist when they are
    // compared.
    const std::string leaverName = leaving.name(), stayerName = staying.name();
    // This reference tells whether the probe outlived the call. It tests false once the probe is
    // gone; a probe that is merely inactive is still there and must hear its exit as well.
    Ref<PhysicsProbe> leaverProbe(probe(leaving));
    leave(leaving);
    EXPECT_EQ(probe(staying).count("exit:" + leaverName), 0) << "never from inside the call that made it leave";

    tw.frame(kStep);
    EXPECT_EQ(probe(staying).count("exit:" + leaverName), 1);
    if (leaverProbe) {
        EXPECT_EQ(leaverProbe->count("exit:" + stayerName), 1);
    }
    // Extra steps would reveal an exit that is sent again while the pair stays apart.
    tw.frames(3, kStep);
    EXPECT_EQ(probe(staying).heard, (std::vector<std::string>{"enter:" + leaverName, "exit:" + leaverName}));
    if (leaverProbe) {
        EXPECT_EQ(leaverProbe->heard, (std::vector<std::string>{"enter:" + stayerName, "exit:" + stayerName}));
    }
    EXPECT_EQ(PhysicsProbe::callsInsideBox2D, 0);
}

// Two mover kinds, two leaving sides and five ways give 20 cases. Static movers are left out
// because the zone is static too, and such a pair never enters.
std::vector<LeaveCase> leaveCases() {
    std::vector<LeaveCase> out;
    for (Body kind : {Body::Kinematic, Body::Dynamic})
        for (bool onMover : {true, false})
            for (Leave how : {Leave::DestroyEntity, Leave::DeactivateEntity, Leave::DeactivateParent,
                              Leave::DisableCollider, Leave::DestroyCollider})
                out.push_back({kind, onMover, how});
    return out;
}

INSTANTIATE_TEST_SUITE_P(PhysicsTriggers, TriggerLeaveTest, ::testing::ValuesIn(leaveCases()), leaveName);

TEST(PhysicsTriggers, DeactivationExitWaitsForTheNextStepAndReactivationEntersAgain) {
    TestWorld tw;
    Entity& zone = makeBox(tw.world(), "Zone", Body::None, {0, 0}, true, {2, 2});
    Entity& hero = makeBox(tw.world(), "Hero", Body::Kinematic, {0, 0});
    tw.frame(kStep);
    hero.setActive(false);
    // Two frames of 0.01 add up to one step of 0.02, so the exit is due in the second frame and
    // not in the first.
    tw.frame(0.01f);  // no physics step in this frame: nothing is delivered yet
    EXPECT_EQ(probe(zone).count("exit:Hero"), 0);
    tw.frame(0.01f);
    EXPECT_EQ(probe(zone).count("exit:Hero"), 1);
    // The boxes still overlap, so coming back counts as a new arrival and gives a second enter.
    hero.setActive(true);
    tw.frame(kStep);
    EXPECT_EQ(probe(zone).heard, (std::vector<std::string>{"enter:Hero", "exit:Hero", "enter:Hero"}));
}

TEST(PhysicsTriggers, ReceiverDeactivatingItselfInEnterHearsItsExitNextStep) {
    // A chest that closes itself when touched: its exit arrives at the next delivery, not inside
    // the enter callback that caused it.
    class SelfHider final : public engine::Component {
        ENGINE_COMPONENT(SelfHider, engine::Component)
    protected:
        // Runs during delivery, so the pair ends while its own enter is still being reported.
        void onTriggerEnter(engine::Collider2D&) override { entity().setActive(false); }
    };
    TestWorld tw;
    Entity& chest = makeBox(tw.world(), "Chest", Body::None, {0, 0}, true);
    chest.addComponent<SelfHider>();
    Entity& hero = makeBox(tw.world(), "Hero", Body::Kinematic, {-3, 0});
    tw.frame(kStep);
    hero.setPosition({0, 0, 0});
    tw.frame(kStep);
    // Hero hears the enter although Chest went inactive in the same delivery, and no exit may
    // follow it yet.
    EXPECT_EQ(probe(hero).heard, std::vector<std::string>{"enter:Chest"});
    tw.frame(kStep);
    EXPECT_EQ(probe(hero).heard, (std::vector<std::string>{"enter:Chest", "exit:Chest"}));
    // Chest is inactive by now, but its probe must still get the exit that matches its enter.
    EXPECT_EQ(probe(chest).heard, (std::vector<std::string>{"enter:Hero", "exit:Hero"}));
}

}  // namespace
