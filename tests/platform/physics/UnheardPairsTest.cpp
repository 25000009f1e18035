// Pairs of non-dynamic bodies that no component listens to are not followed: a crowd of
// kinematic characters touching each other costs no contacts. What a listening component hears
// must not change for it, including one that starts listening while its pairs already touch.
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "platform/engine/Time.h"
#include "platform/physics/PolygonCollider2D.h"
#include "support/TestWorld.h"

namespace physics_test {
namespace {

using engine::Vec2;

// A kinematic box without a probe: only engine components, none of which listens.
engine::Entity& makeQuietBox(engine::World& w, const std::string& name, Vec2 pos, bool trigger = false) {
    engine::Entity& e = w.createEntity(name);
    e.setPosition({pos, 0.0f});
    e.addComponent<engine::Rigidbody2D>().setBodyType(engine::RigidbodyType2D::Kinematic);
    e.addComponent<engine::BoxCollider2D>().setTrigger(trigger);
    return e;
}

class UnheardPairsTest : public ::testing::Test {
protected:
    void steps(int n) { tw.frames(n, engine::Time::fixedDeltaTime()); }
    std::size_t pairs() { return engine::PhysicsSystem::current()->touchingPairCount(); }

    testing_support::TestWorld tw;
};

TEST_F(UnheardPairsTest, OverlappingBodiesNobodyHearsAreDroppedAfterTheirFirstStep) {
    for (int i = 0; i < 4; ++i) makeQuietBox(tw.world(), "Quiet" + std::to_string(i), {0.3f * static_cast<float>(i), 0});
    steps(1);
    steps(2);
    EXPECT_EQ(pairs(), 0u) << "six touching pairs, none of them heard";

    engine::Entity& heard = makeBox(tw.world(), "Heard", Body::Kinematic, {0.2f, 0.5f});
    steps(2);
    EXPECT_EQ(pairs(), 4u) << "the probe's pairs with the four are followed";
    EXPECT_EQ(probe(heard).count("contact:Quiet0"), 1);
    EXPECT_EQ(probe(heard).count("contact:Quiet3"), 1);
}

TEST_F(UnheardPairsTest, AListenerAddedWhileTouchingHearsNoEnterButTheExit) {
    engine::Entity& trap = makeQuietBox(tw.world(), "Trap", {0, 0}, true);
    engine::Entity& walker = makeQuietBox(tw.world(), "Walker", {0.5f, 0});
    steps(1);
    walker.setPosition({5, 0, 0});
    steps(1);  // an enter and an exit reached components that do not listen: now nobody is asked
    walker.setPosition({0.5f, 0, 0});
    steps(2);
    ASSERT_EQ(pairs(), 0u);

    auto& late = trap.addComponent<PhysicsProbe>();
    steps(2);
    EXPECT_TRUE(late.heard.empty()) << "the walker stood in the trap before anyone listened";
    walker.setPosition({5, 0, 0});
    steps(1);
    EXPECT_EQ(late.heard, std::vector<std::string>{"exit:Walker"});
    walker.setPosition({0, 0, 0});
    steps(1);
    EXPECT_EQ(late.count("enter:Walker"), 1) << "and the next visit enters";
}

TEST_F(UnheardPairsTest, ListenersOnTheStaticSideStillHearKinematicVisitors) {
    engine::Entity& chest = makeBox(tw.world(), "Chest", Body::None, {0, 0}, true);
    engine::Entity& walker = makeQuietBox(tw.world(), "Walker", {3, 0});
    steps(2);
    for (float x = 3.0f; x > -3.0f; x -= 0.25f) {
        walker.setPosition({x, 0, 0});
        steps(1);
    }
    EXPECT_EQ(probe(chest).heard, (std::vector<std::string>{"enter:Walker", "exit:Walker"}));
}

// A listener and a quiet kinematic walker that sweeps through it: whichever of the two is the
// sensor or the solid one, and whichever was made first (of two kinematic bodies only one looks
// for their pair), the listener hears the visit once.
struct VisitCase {
    const char* name;
    Body listener;
    bool listenerIsTrigger;
    bool walkerIsTrigger;
    bool walkerFirst;
    std::vector<std::string> heard;
    friend void PrintTo(const VisitCase& c, std::ostream* os) { *os << c.name; }
};

class QuietVisitorTest : public ::testing::TestWithParam<VisitCase> {};

TEST_P(QuietVisitorTest, TheListenerHearsTheWholeVisitOnce) {
    const VisitCase& c = GetParam();
    testing_support::TestWorld tw;
    engine::Entity* walker = nullptr;
    engine::Entity* listener = nullptr;
    auto makeWalker = [&] { walker = &makeQuietBox(tw.world(), "Walker", {4, 0}, c.walkerIsTrigger); };
    auto makeListener = [&] { listener = &makeBox(tw.world(), "Listener", c.listener, {0, 0}, c.listenerIsTrigger); };
    if (c.walkerFirst) {
        makeWalker();
        makeListener();
    } else {
        makeListener();
        makeWalker();
    }
    makeQuietBox(tw.world(), "Primer", {20, 0});
    auto sweep = [&](float from, float to) {
        for (float x = from; x > to; x -= 0.25f) {
            walker->setPosition({x, 0, 0});
            tw.frame(engine::Time::fixedDeltaTime());
        }
    };
    sweep(24, 16);  // the walker's components hear their first hooks: from now on nobody asks them
    ASSERT_EQ(engine::PhysicsSystem::current()->touchingPairCount(), 0u);
    sweep(4, -4);
    EXPECT_EQ(probe(*listener).heard, c.heard);
}

const std::vector<std::string> kEnterExit{"enter:Walker", "exit:Walker"};
const std::vector<std::string> kContact{"contact:Walker"};

INSTANTIATE_TEST_SUITE_P(
    Pairs, QuietVisitorTest,
    ::testing::Values(VisitCase{"StaticSolidHearsSolid", Body::None, false, false, false, kContact},
                      VisitCase{"StaticSolidHearsSolidMadeFirst", Body::None, false, false, true, kContact},
                      VisitCase{"StaticSolidHearsSensor", Body::Static, false, true, false, kEnterExit},
                      VisitCase{"KinematicSolidHearsSolid", Body::Kinematic, false, false, false, kContact},
                      VisitCase{"KinematicSolidHearsSolidMadeFirst", Body::Kinematic, false, false, true, kContact},
                      VisitCase{"KinematicSolidHearsSensor", Body::Kinematic, false, true, false, kEnterExit},
                      VisitCase{"KinematicSolidHearsSensorMadeFirst", Body::Kinematic, false, true, true, kEnterExit},
                      VisitCase{"KinematicSensorHearsSolid", Body::Kinematic, true, false, false, kEnterExit},
                      VisitCase{"KinematicSensorHearsSolidMadeFirst", Body::Kinematic, true, false, true, kEnterExit},
                      VisitCase{"StaticSensorHearsSensor", Body::None, true, true, true, kEnterExit}),
    [](const ::testing::TestParamInfo<VisitCase>& param) { return std::string(param.param.name); });

// A listener made of several pieces hears a quiet visitor once, at the piece it touches.
TEST_F(UnheardPairsTest, AGroundOfSeveralPiecesHearsAVisitorAtThePieceItTouches) {
    engine::Entity& ground = tw.world().createEntity("Ground");
    ground.addComponent<PhysicsProbe>();
    auto& shape = ground.addComponent<engine::PolygonCollider2D>();
    // An L: a floor from x=-4 to 4 and a wall at its right end, two convex pieces.
    shape.setPoints({{-4, -1}, {4, -1}, {4, 3}, {3, 3}, {3, 0}, {-4, 0}});
    engine::Entity& walker = makeQuietBox(tw.world(), "Walker", {0.0f, 6.0f});
    steps(1);
    walker.setPosition({2.55f, 1.5f, 0});  // its right side in the wall, its bottom above the floor
    steps(2);
    ASSERT_EQ(probe(ground).heard, std::vector<std::string>{"contact:Walker"});
    EXPECT_NEAR(probe(ground).contacts[0].point.x, 3.0f, 0.06f) << "on the wall, not the floor";
    EXPECT_NEAR(probe(ground).contacts[0].point.y, 1.5f, 0.1f);
}

}  // namespace
}  // namespace physics_test
