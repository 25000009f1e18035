/*
 * Checks that a concave polygon collides along its real outline and not along its convex hull.
 * Most tests use one comb-shaped outline and aim points, a ray, a trigger box or a ball at its
 * slots, where outline and hull differ. The last test feeds in shapes that cannot be built and
 * expects one error line for each and no collision. Points set on a collider stay as authored,
 * while collision uses the pieces they are cut into.
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "platform/engine/Log.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "support/TestWorld.h"

using engine::Entity;
using engine::LogLevel;
using engine::Physics2D;
using engine::PolygonCollider2D;
using engine::Vec2;
using physics_test::Body;
using testing_support::TestWorld;

namespace {

constexpr float kStep = 0.02f;

// A 6 x 3 block with two slots cut down from the top to y = 1 (at 1 < x < 2 and 4 < x < 5):
// twelve corners, concave, authored clockwise.
const std::vector<Vec2> kComb{{0, 0}, {0, 3}, {1, 3}, {1, 1}, {2, 1}, {2, 3},
                              {4, 3}, {4, 1}, {5, 1}, {5, 3}, {6, 3}, {6, 0}};

class PhysicsPolygonTest : public ::testing::Test {
protected:
    PolygonCollider2D& makeComb(Vec2 pos = {}, float rotation = 0.0f, engine::Vec3 scale = {1, 1, 1}) {
        Entity& e = tw.world().createEntity("Comb");
        e.setPosition({pos, 0});
        e.setRotation(rotation);
        e.setLocalScale(scale);
        e.addComponent<physics_test::PhysicsProbe>();
        auto& poly = e.addComponent<PolygonCollider2D>();
        // The points arrive after the component has been added, and the test for unusable shapes
        // relies on this order logging no error.
        poly.setPoints(kComb);
        return poly;
    }

    TestWorld tw;
};

TEST_F(PhysicsPolygonTest, KeepsItsAuthoredPointsInOrder) {
    PolygonCollider2D& comb = makeComb();
    EXPECT_EQ(comb.points(), kComb);
    tw.frames(3, kStep);
    EXPECT_EQ(comb.points(), kComb);
    // A Box2D polygon must be convex and has a small limit on its corners, so this outline cannot
    // be a single piece. The cutting must not show in points(), which keeps the clockwise order it
    // was given.
    EXPECT_GT(comb.decomposition().pieces.size(), 1u);
}

TEST_F(PhysicsPolygonTest, CollidesWhereItsShapeIsNotWhereItsHullIs) {
    PolygonCollider2D& comb = makeComb();
    struct Probe {
        Vec2 p;
        bool inside;
    };
    // The points at y = 2 alternate between teeth (x = 0.5, 3, 5.5) and slots (x = 1.5, 4.5). The
    // slot points lie within the hull, which spans 0 to 6 by 0 to 3, so a collider built from the
    // hull would wrongly contain them. The points at y = 0.5 are in the solid base, and x = 7 is
    // outside altogether.
    for (const Probe& probe :
         {Probe{{0.5f, 2}, true}, Probe{{3, 2}, true}, Probe{{5.5f, 2}, true}, Probe{{3, 0.5f}, true},
          Probe{{1.5f, 2}, false}, Probe{{4.5f, 2}, false}, Probe{{1.5f, 0.5f}, true}, Probe{{7, 1}, false}}) {
        EXPECT_EQ(comb.overlapPoint(probe.p), probe.inside) << probe.p.x << ", " << probe.p.y;
        EXPECT_EQ(Physics2D::overlapPoint(probe.p) == &comb, probe.inside) << probe.p.x << ", " << probe.p.y;
    }
    // Starts above the slot between x = 1 and 2. Against the hull the ray would stop at y = 3.
    const auto down = Physics2D::raycast({1.5f, 5}, {0, -1}, 10.0f);
    ASSERT_TRUE(down.has_value());
    EXPECT_NEAR(down->point.y, 1.0f, 1e-3f) << "the ray falls into the slot to its floor";
}

TEST_F(PhysicsPolygonTest, TriggersAndBallsMeetTheSlotFloorNotTheHull) {
    makeComb();
    // The box covers x from 1.3 to 1.7, which leaves 0.3 to the wall on either side of the slot.
    // At (3, 2) it lies inside the middle tooth, and one enter is expected for the comb as a
    // whole, however many of its pieces are touched.
    Entity& probe = physics_test::makeBox(tw.world(), "Probe", Body::Kinematic, {1.5f, 2}, true, {0.4f, 0.4f});
    tw.frame(kStep);
    EXPECT_TRUE(physics_test::probe(probe).heard.empty()) << "inside the slot, nothing is touched";
    probe.setPosition({3, 2, 0});
    tw.frame(kStep);
    EXPECT_EQ(physics_test::probe(probe).heard, std::vector<std::string>{"enter:Comb"});

    // A ball 0.6 wide fits the slot of width 1. It rests at y = 1.3, the floor at 1 plus its
    // radius; on the hull it would stop at 3.3.
    Entity& ball = physics_test::makeBall(tw.world(), "Ball", Body::Dynamic, {4.5f, 5}, 0.3f);
    tw.frames(100, kStep);
    EXPECT_NEAR(ball.position().y, 1.3f, 0.03f) << "it drops into the slot and rests on its floor";
    EXPECT_NEAR(ball.position().x, 4.5f, 0.03f);
}

TEST(PhysicsPolygon, FollowsItsEntitysRotationScaleAndMirroring) {
    struct Case {
        float rotation;
        engine::Vec3 scale;
    };
    // Covers a quarter turn, uneven scaling and a mirrored comb turned by 30 degrees. A negative
    // scale on one axis reverses the winding of the points, so the pieces have to be valid in
    // either direction.
    for (const Case& c : {Case{90, {1, 1, 1}}, Case{0, {2, 0.5f, 1}}, Case{30, {-1, 1, 1}}}) {
        // A new world for each case, so that a comb from the case before cannot answer the world
        // query.
        TestWorld fresh;
        Entity& e = fresh.world().createEntity("Comb");
        e.setPosition({10, -4, 0});
        e.setRotation(c.rotation);
        e.setLocalScale(c.scale);
        auto& comb = e.addComponent<PolygonCollider2D>();
        comb.setPoints(kComb);
        for (Vec2 local : {Vec2{0.5f, 2}, Vec2{3, 2}, Vec2{1.5f, 2}, Vec2{4.5f, 2}}) {
            // The points are chosen in the comb's own space and carried over by the entity's
            // transform. What is expected then depends only on whether the local x lies in a slot,
            // whatever the rotation or scale.
            const Vec2 world = e.transformPoint(local);
            const bool inside = !(local.x == 1.5f || local.x == 4.5f);
            EXPECT_EQ(comb.overlapPoint(world), inside) << "rotation " << c.rotation << " local " << local.x;
            EXPECT_EQ(Physics2D::overlapPoint(world) == &comb, inside)
                << "rotation " << c.rotation << " local " << local.x;
        }
    }
}

TEST_F(PhysicsPolygonTest, UnusableShapesAreAnErrorLineAndCollideNowhere) {
    // Created before the first collider, so that an error logged while adding it would be counted.
    engine::LogCapture log;
    makeComb();  // added first, given its points right after: not an error
    EXPECT_EQ(log.count(LogLevel::Error), 0);
    ASSERT_TRUE(tw.loadSceneJson(R"({"entities": [
        {"name": "Two", "components": [{"type": "PolygonCollider2D", "points": [[0, 0], [1, 1]]}]},
        {"name": "Flat", "position": [0, 5], "components": [{"type": "PolygonCollider2D", "points": [[0, 0], [1, 0], [3, 0]]}]},
        {"name": "Slab", "position": [0, 2], "components": [{"type": "BoxCollider2D", "size": [3, 0]}]},
        {"name": "Dot", "position": [0.5, 3], "components": [{"type": "CircleCollider2D", "radius": -1}]},
        {"name": "Ground", "position": [0, -5], "components": [{"type": "BoxCollider2D", "size": [10, 1]}]}]})"));
    tw.frames(3, kStep);
    EXPECT_TRUE(log.contains(LogLevel::Error,
                             "PolygonCollider2D on 'Two': the polygon has 2 point(s); a polygon needs at least 3"));
    EXPECT_TRUE(log.contains(LogLevel::Error,
                             "PolygonCollider2D on 'Flat': the polygon has no area (its points lie on one line)"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "BoxCollider2D on 'Slab': size must be above 0 on both axes"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "CircleCollider2D on 'Dot': radius must be above 0"));
    EXPECT_EQ(log.count(LogLevel::Error), 4) << "each said once, not at every step";
    // The ray runs down x = 0.5, through the places of all four unusable shapes, to the ground's
    // top at y = -4.5. It gets there only if none of them, nor the comb made earlier, is left in
    // its path.
    const auto hit = Physics2D::raycast({0.5f, 10}, {0, -1}, 30.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->entity().name(), "Ground");

    auto* two = tw.world().activeScene().findRoot("Two")->getComponent<PolygonCollider2D>();
    // A third point turns the rejected line into a triangle, and (0.9, 0.5) lies inside it because
    // y is below x there. No frame runs before the query, so the new shape must be found without a
    // step.
    two->setPoints({{0, 0}, {1, 0}, {1, 1}});
    EXPECT_TRUE(Physics2D::overlapPoint({0.9f, 0.5f}) == two) << "mended at run time";
}

}  // namespace
