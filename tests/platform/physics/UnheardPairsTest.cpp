// Pairs of non-dynamic bodies that no component listens to are not followed: a crowd of
// kinematic characters touching each other costs no contacts. What a listening component hears
// must not change for it, including one that starts listening while its pairs already touch.
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "engine/Time.h"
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

}  // namespace
}  // namespace physics_test
