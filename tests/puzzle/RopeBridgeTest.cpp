#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Entity.h"
#include "platform/engine/Layers.h"
#include "platform/engine/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/RaycastHit2D.h"
#include "platform/render/Polyline.h"
#include "puzzle/RopeBridge.h"
#include "support/TestWorld.h"

using engine::Entity;
using engine::PolygonCollider2D;
using engine::Vec2;
using testing_support::TestWorld;

namespace {

constexpr float kStep = 0.02f;  // one frame of this length runs exactly one physics step

// A 2 x 2 square around its entity's position, corners authored in this order.
const std::vector<Vec2> kSquare{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};

void expectPoints(const std::vector<Vec2>& actual, const std::vector<Vec2>& expected, const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-4f) << what << " point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-4f) << what << " point " << i;
    }
}

class RopeBridgeTest : public ::testing::Test {
protected:
    // A rope from `start` to a hook at `hook`, with its polyline; not started yet.
    RopeBridge& makeRope(Vec2 start, Vec2 hook) {
        Entity& rope = tw.world().createEntity("Rope");
        startEntity = &tw.world().createEntity("Start", &rope);
        startEntity->setPosition({start, 0});
        hookEntity = &tw.world().createEntity("Hook", &rope);
        hookEntity->setPosition({hook, 0});
        polyline = &rope.addComponent<engine::Polyline>();
        RopeBridge& bridge = rope.addComponent<RopeBridge>();
        bridge.StartPoint = startEntity;
        bridge.EndPoint = hookEntity;
        return bridge;
    }

    Entity& makeObstacle(const std::string& name, Vec2 pos, const std::vector<Vec2>& points,
                         const char* layer = "SolidGround") {
        Entity& e = tw.world().createEntity(name);
        e.setPosition({pos, 0});
        e.setLayer(engine::LayerMask::NameToLayer(layer));
        e.addComponent<PolygonCollider2D>().setPoints(points);
        return e;
    }

    void moveHook(Vec2 p) { hookEntity->setPosition({p, 0}); }

    TestWorld tw;
    Entity* startEntity = nullptr;
    Entity* hookEntity = nullptr;
    engine::Polyline* polyline = nullptr;
};

TEST_F(RopeBridgeTest, StartsFromTheAnchorAndDrawsAStraightLineToTheHook) {
    RopeBridge& bridge = makeRope({1, 2}, {7, -1});
    EXPECT_TRUE(bridge.ropePositions.empty()) << "nothing is recorded before the first frame";
    tw.frame(kStep);

    expectPoints(bridge.ropePositions, {{1, 2}}, "rope");
    EXPECT_TRUE(bridge.collidedObjects.empty());
    const int solid = engine::LayerMask::NameToLayer("SolidGround");
    ASSERT_GE(solid, 0);
    EXPECT_EQ(bridge.solidLayer, 1u << solid);
    EXPECT_EQ(bridge.polylineRenderer.get(), polyline);
    expectPoints(polyline->points, {{1, 2}, {7, -1}}, "drawn");

    // The drawing follows the hook; the anchor is not followed after the start.
    moveHook({3, 5});
    startEntity->setPosition({-4, -4, 0});
    tw.frame(kStep);
    expectPoints(bridge.ropePositions, {{1, 2}}, "rope");
    expectPoints(polyline->points, {{1, 2}, {3, 5}}, "drawn");
}

TEST_F(RopeBridgeTest, WrapsAroundAPolygonAndUnwrapsWhenTheHookSwingsBack) {
    // The square spans x 4..6, y -1..1; the hook's first line to the start passes above it.
    RopeBridge& bridge = makeRope({0, 0}, {10, 3});
    Entity& block = makeObstacle("Block", {5, 0}, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    tw.frame(kStep);
    expectPoints(bridge.ropePositions, {{0, 0}}, "clear line");

    // Straight through the block: the ray meets its right face at (6, 0), where (6, -1) and
    // (6, 1) are equally near; the later of the two in point order, (6, 1), becomes the bend.
    moveHook({10, 0});
    tw.frame(kStep);
    expectPoints(bridge.ropePositions, {{0, 0}, {6, 1}}, "wrapped");
    ASSERT_EQ(bridge.collidedObjects.size(), 1u);
    EXPECT_EQ(bridge.collidedObjects[0].get(), &block);
    expectPoints(polyline->points, {{0, 0}, {6, 1}, {10, 0}}, "drawn with the new bend");

    // Resting there adds nothing more: the next ray ends short of the bend's own vertex.
    tw.frames(3, kStep);
    expectPoints(bridge.ropePositions, {{0, 0}, {6, 1}}, "resting");

    // Back above the block the bend angle exceeds 180 degrees: the bend goes, and the step that
    // removes it still draws it.
    moveHook({10, 3});
    tw.frame(kStep);
    expectPoints(bridge.ropePositions, {{0, 0}}, "unwrapped");
    EXPECT_TRUE(bridge.collidedObjects.empty());
    expectPoints(polyline->points, {{0, 0}, {6, 1}, {10, 3}}, "drawn before the unwrap");
    tw.frame(kStep);
    expectPoints(polyline->points, {{0, 0}, {10, 3}}, "drawn after");
}

TEST_F(RopeBridgeTest, OnlyPolygonsOnTheSolidLayerBendTheRope) {
    struct Case {
        const char* what;
        void (*add)(Entity&);
        const char* layer;
    };
    const Case cases[] = {
        {"box", [](Entity& e) { e.addComponent<engine::BoxCollider2D>(); }, "SolidGround"},
        {"circle", [](Entity& e) { e.addComponent<engine::CircleCollider2D>(); }, "SolidGround"},
        {"polygon elsewhere", [](Entity& e) { e.addComponent<PolygonCollider2D>().setPoints(kSquare); }, "Default"},
    };
    // Each case on its own row of the same world, far enough apart not to meet.
    std::vector<RopeBridge*> ropes;
    float row = 0.0f;
    for (const Case& c : cases) {
        ropes.push_back(&makeRope({0, row}, {10, row}));
        Entity& obstacle = tw.world().createEntity(c.what);
        obstacle.setPosition({5, row, 0});
        obstacle.setLocalScale({2, 2, 1});
        obstacle.setLayer(engine::LayerMask::NameToLayer(c.layer));
        c.add(obstacle);
        row += 10.0f;
    }
    tw.frames(3, kStep);
    for (std::size_t i = 0; i < ropes.size(); ++i) {
        EXPECT_EQ(ropes[i]->ropePositions.size(), 1u) << cases[i].what << " lets the rope pass straight through";
        EXPECT_TRUE(ropes[i]->collidedObjects.empty()) << cases[i].what;
    }
}

TEST_F(RopeBridgeTest, EachStepCastsOnlyFromTheHookTowardTheNewestBend) {
    RopeBridge& bridge = makeRope({0, 0}, {20, 0});
    // Both blocks cross the straight rope; the one nearest the hook is met first.
    Entity& nearHook = makeObstacle("NearHook", {14, 0}, {{-1, -1}, {1, 2}, {1, -1}});
    makeObstacle("NearStart", {6, 0}, {{-1, -1}, {1, 2}, {1, -1}});
    // A small one below the straight rope, in the way of the line from the hook to the new bend.
    Entity& small = makeObstacle("Small", {17.5f, -0.6f}, {{-0.5f, -0.3f}, {0.5f, -0.3f}, {0, 0.3f}});
    tw.frame(kStep);
    expectPoints(bridge.ropePositions, {{0, 0}, {15, -1}}, "one bend in the first step");
    ASSERT_EQ(bridge.collidedObjects.size(), 1u);
    EXPECT_EQ(bridge.collidedObjects[0].get(), &nearHook);

    tw.frame(kStep);
    expectPoints(bridge.ropePositions, {{0, 0}, {15, -1}, {17.5f, -0.3f}}, "the next step casts toward (15, -1)");
    ASSERT_EQ(bridge.collidedObjects.size(), 2u);
    EXPECT_EQ(bridge.collidedObjects[1].get(), &small);

    // The part of the rope behind the newest bend is never cast again: the block near the start
    // gets no bend.
    tw.frames(3, kStep);
    EXPECT_EQ(bridge.ropePositions.size(), 3u);
}

TEST_F(RopeBridgeTest, TheNearestVertexIsTheLaterOneOnATieAndInWorldSpace) {
    Entity& e = tw.world().createEntity("Poly");
    auto& poly = e.addComponent<PolygonCollider2D>();
    engine::RaycastHit2D hit;

    struct Case {
        const char* what;
        Vec2 position;
        float rotation;
        engine::Vec3 scale;
        std::vector<Vec2> points;
        Vec2 hitPoint;
        Vec2 expected;
    };
    const Case cases[] = {
        {"tie, later wins", {0, 0}, 0, {1, 1, 1}, {{1, 1}, {1, -1}, {-1, -1}}, {1, 0}, {1, -1}},
        {"tie, other order", {0, 0}, 0, {1, 1, 1}, {{1, -1}, {1, 1}, {-1, -1}}, {1, 0}, {1, 1}},
        {"plain nearest", {0, 0}, 0, {1, 1, 1}, {{-1, -1}, {1, 1}, {1, -1}}, {0.9f, 0.8f}, {1, 1}},
        {"moved and scaled", {10, 5}, 0, {2, 3, 1}, {{1, 1}, {-1, -1}}, {12, 8}, {12, 8}},
        {"rotated", {0, 0}, 90, {1, 1, 1}, {{2, 0}, {-2, 0}}, {0, 1.9f}, {0, 2}},
        {"no points", {3, 3}, 0, {1, 1, 1}, {}, {3, 3}, {0, 0}},
    };
    for (const Case& c : cases) {
        e.setPosition({c.position, 0});
        e.setRotation(c.rotation);
        e.setLocalScale(c.scale);
        poly.setPoints(c.points);
        hit.point = c.hitPoint;
        const Vec2 got = RopeBridge::closestVertex(hit, poly);
        EXPECT_NEAR(got.x, c.expected.x, 1e-4f) << c.what;
        EXPECT_NEAR(got.y, c.expected.y, 1e-4f) << c.what;
    }
}

TEST_F(RopeBridgeTest, AVertexRepeatingTheLastBendIsNotAddedAgain) {
    RopeBridge& bridge = makeRope({0, 0}, {10, 0});
    Entity& block = makeObstacle("Block", {5, 0}, kSquare);
    bridge.ropePositions = {{0, 0}, {6, 1}};
    bridge.collidedObjects = {engine::Ref<Entity>(block)};

    bridge.addNecessaryPoints({6.000005f, 1}, block);
    EXPECT_EQ(bridge.ropePositions.size(), 2u) << "within 0.00001 counts as the same point";
    EXPECT_EQ(bridge.collidedObjects.size(), 1u);

    bridge.addNecessaryPoints({6.0001f, 1}, block);
    EXPECT_EQ(bridge.ropePositions.size(), 3u) << "0.0001 away is a new point";
    EXPECT_EQ(bridge.collidedObjects.size(), 2u);
}

TEST_F(RopeBridgeTest, TheUnwrapTestIsStrictAtExactlyAStraightRope) {
    // A = (0, 0), B = (5, 0), the obstacle's entity at C = (5, -1): alpha is 90 degrees.
    struct Case {
        const char* what;
        Vec2 hook;
        Vec2 obstacle;
        bool released;
    };
    const Case cases[] = {
        {"hook on the straight continuation: exactly 180, kept", {10, 0}, {5, -1}, false},
        {"obstacle inside the bend", {10, -2}, {5, -1}, false},
        {"hook past the straight line", {10, 0.1f}, {5, -1}, true},
        {"hook far round the other side", {2, 4}, {5, -1}, true},
        {"obstacle at the bend itself: both angles 0", {2, 4}, {5, 0}, false},
    };
    RopeBridge& bridge = makeRope({0, 0}, {10, 0});
    Entity& obstacle = makeObstacle("Obstacle", {5, -1}, kSquare);
    for (const Case& c : cases) {
        obstacle.setPosition({c.obstacle, 0});
        moveHook(c.hook);
        bridge.ropePositions = {{0, 0}, {5, 0}};
        bridge.collidedObjects = {engine::Ref<Entity>(obstacle)};
        bridge.handleRopeUnwrapt();
        EXPECT_EQ(bridge.ropePositions.size(), c.released ? 1u : 2u) << c.what;
        EXPECT_EQ(bridge.collidedObjects.size(), c.released ? 0u : 1u) << c.what;
    }
    EXPECT_NEAR(RopeBridge::angleBetween({1, 0}, {0, 1}), 90.0, 1e-9);
    EXPECT_NEAR(RopeBridge::angleBetween({1, 0}, {-1, 0}), 180.0, 1e-9);
    EXPECT_EQ(RopeBridge::angleBetween({0, 0}, {1, 0}), 0.0);
}

TEST_F(RopeBridgeTest, ARopeWithOnlyItsStartNeverUnwraps) {
    RopeBridge& bridge = makeRope({0, 0}, {10, 0});
    bridge.ropePositions = {{0, 0}};
    bridge.handleRopeUnwrapt();
    bridge.unwrapLastPos();
    expectPoints(bridge.ropePositions, {{0, 0}}, "the start point stays");
}

TEST_F(RopeBridgeTest, ABendIsReleasedWhenItsObstacleIsDestroyedAndTheRopeGoesOn) {
    RopeBridge& bridge = makeRope({0, 0}, {10, 3});
    Entity& block = makeObstacle("Block", {5, 0}, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    tw.frame(kStep);
    moveHook({10, 0});
    tw.frame(kStep);
    ASSERT_EQ(bridge.ropePositions.size(), 2u);

    block.destroy();
    tw.frames(2, kStep);
    expectPoints(bridge.ropePositions, {{0, 0}}, "bend released");
    EXPECT_TRUE(bridge.collidedObjects.empty());

    moveHook({8, -2});
    tw.frames(2, kStep);
    expectPoints(polyline->points, {{0, 0}, {8, -2}}, "the rope still follows the hook");

    // A new obstacle in the way bends the rope again.
    makeObstacle("Other", {4, -1}, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    tw.frame(kStep);
    EXPECT_EQ(bridge.ropePositions.size(), 2u);
}

}  // namespace
