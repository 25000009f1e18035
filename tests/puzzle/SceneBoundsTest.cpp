/*
 * Checks two things: the ring of walls CameraSceneCollider builds around the camera's view, and
 * the sprite size solidGround sets on a block's child picture. Each test makes its own TestWorld,
 * and the camera tests fix the output size first, because the view's width follows from the
 * camera's half height times the output's aspect. Components then get their settings, activation
 * or frames let them do their work, and the results are read back as child entities, transforms,
 * sprite sizes or raycasts. A raycast has to wait for a frame after the walls are built or moved,
 * since physics only takes them at its next step.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Entity.h"
#include "platform/engine/Layers.h"
#include "platform/engine/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "puzzle/CameraSceneCollider.h"
#include "puzzle/solidGround.h"
#include "support/TestWorld.h"

using engine::Entity;
using engine::Vec2;
using engine::Vec3;
using testing_support::TestWorld;

namespace {

// A 1000 x 600 output: with a camera half height of 3 the view is 10 x 6 world units.
engine::Camera& addCamera10x6(TestWorld& tw, Vec2 at) {
    // The size has to be fixed for the width to be known: half width is 3 * 1000 / 600 = 5,
    // against a half height of 3.
    tw.world().system<engine::RenderSystem>()->setHeadlessSize(1000, 600);
    Entity& cam = tw.world().createEntity("Main Camera");
    cam.setTag("MainCamera");
    cam.setLocalPosition({at, -10});
    auto& camera = cam.addComponent<engine::Camera>();
    camera.orthographicSize = 3.0f;
    return camera;
}

// Compares each axis on its own, so a failure names the axis as well as the label. These are
// EXPECT checks, so one wrong axis doesn't hide the others.
void expectVec3(Vec3 actual, Vec3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// A wall's centre is the camera's centre plus half the view plus half the thickness, which puts
// the inner face exactly on the view's edge. In the second case the top wall stands at y = -1 + 3
// + 0.5 = 2.5 and the right one at x = 2 + 5 + 0.5 = 7.5. Top and bottom span the view's width,
// left and right its height, and the thickness is also the depth.
TEST(CameraSceneColliderTest, WallsLieJustOutsideEachEdgeOfTheView) {
    struct Wall {
        const char* name;
        Vec3 scale;
        Vec3 position;
    };
    struct Case {
        const char* what;
        Vec2 camera;
        float thickness;
        float z;
        Wall walls[4];
    };
    // A 10 x 6 view (a 1000 x 600 output, half height 3).
    const Case cases[] = {
        {"centred, default thickness",
         {0, 0},
         0.5f,
         0.0f,
         {{"TopCollider", {10, 0.5f, 0.5f}, {0, 3.25f, 0}},
          {"BottomCollider", {10, 0.5f, 0.5f}, {0, -3.25f, 0}},
          {"RightCollider", {0.5f, 6, 0.5f}, {5.25f, 0, 0}},
          {"LeftCollider", {0.5f, 6, 0.5f}, {-5.25f, 0, 0}}}},
        {"moved camera, thick walls, own depth",
         {2, -1},
         1.0f,
         0.5f,
         {{"TopCollider", {10, 1, 1}, {2, 2.5f, 0.5f}},
          {"BottomCollider", {10, 1, 1}, {2, -4.5f, 0.5f}},
          {"RightCollider", {1, 6, 1}, {7.5f, -1, 0.5f}},
          {"LeftCollider", {1, 6, 1}, {-3.5f, -1, 0.5f}}}},
    };
    for (const Case& c : cases) {
        // A new world for each case, so no camera or wall of the case before can be picked up.
        TestWorld tw;
        addCamera10x6(tw, c.camera);

        // Added while inactive, so the settings are in place when activation builds the walls.
        Entity& bounds = tw.world().createEntity("Bounds");
        bounds.setActive(false);
        auto& walls = bounds.addComponent<CameraSceneCollider>();
        walls.colThickness = c.thickness;
        walls.zPosition = c.z;
        bounds.setActive(true);

        // screenSize holds half extents, not the full 10 x 6.
        EXPECT_NEAR(walls.screenSize.x, 5.0f, 1e-4f) << c.what;
        EXPECT_NEAR(walls.screenSize.y, 3.0f, 1e-4f) << c.what;
        // Four children here, together with the four names found below, prove that nothing else
        // was built. It is an ASSERT because the loop would make little sense with a wrong count.
        ASSERT_EQ(bounds.childCount(), 4u) << c.what;
        for (const Wall& w : c.walls) {
            Entity* wall = bounds.findChild(w.name);
            ASSERT_NE(wall, nullptr) << c.what << ": " << w.name;
            const std::string what = std::string(c.what) + ": " + w.name;
            // The ray tests below look for the walls through this layer alone, so a wall on
            // another layer would not be found.
            EXPECT_EQ(wall->layer(), engine::LayerMask::NameToLayer("SolidGround")) << what;
            auto* box = wall->getComponent<engine::BoxCollider2D>();
            ASSERT_NE(box, nullptr) << what;
            // A trigger would report contacts without stopping anything, and these walls have to
            // hold bodies in.
            EXPECT_FALSE(box->isTrigger()) << what;
            expectVec3(wall->localScale(), w.scale, what + " scale");
            expectVec3(wall->position(), w.position, what + " position");
        }
    }
}

// Fires one ray in each direction and expects it to stop at the wall's inner face, not its centre.
// The right wall's centre is at 5.25 and half its thickness is 0.25, so the ray ends at x = 5.
TEST(CameraSceneColliderTest, RaysFromInsideTheViewEndOnAWall) {
    TestWorld tw;
    addCamera10x6(tw, {0, 0});
    tw.world().createEntity("Bounds").addComponent<CameraSceneCollider>();
    // The ray queries below need this frame: it lets physics take the new colliders.
    tw.frame(0.02f);

    const std::uint32_t solid = engine::LayerMask::GetMask("SolidGround");
    struct Ray {
        Vec2 dir;
        Vec2 end;
    };
    for (const Ray& r :
         {Ray{{1, 0}, {5, 0.5f}}, Ray{{-1, 0}, {-5, 0.5f}}, Ray{{0, 1}, {1, 3}}, Ray{{0, -1}, {1, -3}}}) {
        // The start is shifted sideways from the centre, by 1 for vertical rays and 0.5 for
        // horizontal ones. The hit must keep that offset, so {1, 0} from (0, 0.5) ends at (5,
        // 0.5), and a point that merely snapped to the wall's middle would fail.
        const Vec2 from{r.dir.x == 0 ? 1.0f : 0.0f, r.dir.x == 0 ? 0.0f : 0.5f};
        const auto hit = engine::Physics2D::raycast(from, r.dir, 100.0f, solid);
        // Has to stop the test on a miss, as the lines below read the optional's value.
        ASSERT_TRUE(hit.has_value()) << r.dir.x << ", " << r.dir.y;
        EXPECT_NEAR(hit->point.x, r.end.x, 1e-3f) << r.dir.x << ", " << r.dir.y;
        EXPECT_NEAR(hit->point.y, r.end.y, 1e-3f) << r.dir.x << ", " << r.dir.y;
    }
}

// With no camera in the world there is no view to measure, so the component must get through its
// first frame and add no children.
TEST(CameraSceneColliderTest, NoMainCameraBuildsNoWalls) {
    TestWorld tw;
    Entity& bounds = tw.world().createEntity("Bounds");
    bounds.addComponent<CameraSceneCollider>();
    tw.frame();
    EXPECT_EQ(bounds.childCount(), 0u);
}

// The four walls of `bounds` enclose a view of half size `half` around `centre`.
void expectWallsAround(const Entity& bounds, Vec2 centre, Vec2 half, const std::string& what) {
    // An ASSERT in a helper returns from the helper only. The failure is recorded, but the calling
    // test carries on after it.
    ASSERT_EQ(bounds.childCount(), 4u) << what;
    struct Wall {
        const char* name;
        Vec3 scale;
        Vec3 position;
    };
    // Written for the component's default thickness of 0.5 and depth 0, hence the fixed 0.25
    // offsets. A test that changes either setting can't use this helper.
    const Wall walls[] = {
        {"TopCollider", {2 * half.x, 0.5f, 0.5f}, {centre.x, centre.y + half.y + 0.25f, 0}},
        {"BottomCollider", {2 * half.x, 0.5f, 0.5f}, {centre.x, centre.y - half.y - 0.25f, 0}},
        {"RightCollider", {0.5f, 2 * half.y, 0.5f}, {centre.x + half.x + 0.25f, centre.y, 0}},
        {"LeftCollider", {0.5f, 2 * half.y, 0.5f}, {centre.x - half.x - 0.25f, centre.y, 0}},
    };
    for (const Wall& w : walls) {
        const Entity* wall = bounds.findChild(w.name);
        ASSERT_NE(wall, nullptr) << what << ": " << w.name;
        expectVec3(wall->localScale(), w.scale, what + ": " + w.name + " scale");
        expectVec3(wall->position(), w.position, what + ": " + w.name + " position");
    }
}

// A level's camera with the walls under it, as the level files have it, and three hooks: one near
// the right edge, one high up near it, and one of a later phase far to the right.
const char* kBoundedScene = R"({"entities": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "orthographicSize": 3}],
   "children": [{"name": "SceneBounds", "components": [{"type": "CameraSceneCollider"}]}]},
  {"name": "EdgeHook", "position": [4.3, 0], "layer": "Hook",
   "components": [{"type": "Rigidbody2D", "bodyType": "Dynamic", "gravityScale": 0},
                  {"type": "CircleCollider2D", "radius": 0.4},
                  {"type": "DragableObject", "bodyToMove": {"ref": "EdgeHook", "component": "Rigidbody2D"}}]},
  {"name": "HighHook", "position": [4.5, 2.5], "layer": "Hook",
   "components": [{"type": "Rigidbody2D", "bodyType": "Dynamic", "gravityScale": 0},
                  {"type": "CircleCollider2D", "radius": 0.4},
                  {"type": "DragableObject", "bodyToMove": {"ref": "HighHook", "component": "Rigidbody2D"}}]},
  {"name": "LaterHook", "position": [30, 0], "layer": "Hook",
   "components": [{"type": "Rigidbody2D", "bodyType": "Dynamic", "gravityScale": 0},
                  {"type": "CircleCollider2D", "radius": 0.4},
                  {"type": "DragableObject", "bodyToMove": {"ref": "LaterHook", "component": "Rigidbody2D"}}]}
]})";

// Here the collider comes from scene data as a child of the camera, so nothing in the test
// activates it or sets it up by hand.
TEST(CameraSceneColliderTest, AColliderPlacedInASceneBuildsItsWallsOnceTheCameraIsThere) {
    TestWorld tw;
    // Set before the scene loads, so the first build already sees the 10 x 6 view.
    tw.world().system<engine::RenderSystem>()->setHeadlessSize(1000, 600);
    ASSERT_TRUE(tw.loadSceneJson(kBoundedScene));
    tw.frame();
    const Entity* bounds = tw.world().activeScene().findRoot("Main Camera")->findChild("SceneBounds");
    ASSERT_NE(bounds, nullptr);
    EXPECT_TRUE(bounds->getComponent<CameraSceneCollider>()->built());
    // The walls hang under a camera standing at z = -10, yet they are expected at world depth 0,
    // so their depth must not follow the parent's.
    expectWallsAround(*bounds, {0, 0}, {5, 3}, "first frame");
    tw.frame();  // the physics world takes the new walls at its next step

    // The walls are solid: a ray from the middle ends on the right one.
    const auto hit = engine::Physics2D::raycast({0, 0}, {1, 0}, 100.0f, engine::LayerMask::GetMask("SolidGround"));
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.x, 5.0f, 1e-3f);
}

// Changes the view twice, first narrower and then wider, and checks the walls, the hooks and the
// physics world after it. The three hooks cover a hook pushed back along x, one whose height must
// survive that, and one that must be left alone.
TEST(CameraSceneColliderTest, ANarrowerViewRebuildsTheWallsAndBringsTheHookBackInside) {
    TestWorld tw;
    tw.world().system<engine::RenderSystem>()->setHeadlessSize(1000, 600);
    ASSERT_TRUE(tw.loadSceneJson(kBoundedScene));
    // The first frame builds the walls and the second hands them to physics, so the change below
    // starts from a settled scene.
    tw.frames(2);
    Entity& camera = *tw.world().activeScene().findRoot("Main Camera");
    const Entity& bounds = *camera.findChild("SceneBounds");

    // The window narrows from 10 x 6 to 8 x 6 world units, while the camera stands at x = 0.5.
    camera.setPosition({0.5f, 0, -10});
    tw.world().system<engine::RenderSystem>()->setHeadlessSize(800, 600);
    tw.frame();
    expectWallsAround(bounds, {0.5f, 0}, {4, 3}, "narrowed");
    EXPECT_EQ(bounds.childCount(), 4u) << "the same four walls, not a second ring";

    // Hooks that were in view are moved just inside the new view (its edge less their radius).
    const Vec3 edge = tw.world().activeScene().findRoot("EdgeHook")->position();
    // The new right edge is 0.5 + 4 = 4.5, and the hook's radius of 0.4 leaves 4.1 for its centre.
    // It stood at 4.3, so its rim reached 4.7, past the edge.
    EXPECT_NEAR(edge.x, 0.5f + 4 - 0.4f, 1e-3f);
    EXPECT_NEAR(edge.y, 0.0f, 1e-3f);
    const Vec3 high = tw.world().activeScene().findRoot("HighHook")->position();
    EXPECT_NEAR(high.x, 4.1f, 1e-3f);
    // At y = 2.5 the rim reaches 2.9, still under the top edge at 3, so the height needs no
    // correction while x goes from 4.5 to 4.1.
    EXPECT_NEAR(high.y, 2.5f, 1e-3f) << "only the side that left the view is moved";
    EXPECT_NEAR(tw.world().activeScene().findRoot("LaterHook")->position().x, 30.0f, 1e-4f)
        << "a hook that was out of view stays where it is";

    // The physics world has the walls where they now stand, and the hook stays inside.
    tw.frames(30);
    const auto hit = engine::Physics2D::raycast({0.5f, 0.5f}, {1, 0}, 100.0f, engine::LayerMask::GetMask("SolidGround"));
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.x, 4.5f, 1e-3f);
    EXPECT_LE(tw.world().activeScene().findRoot("EdgeHook")->position().x, 4.5f - 0.4f + 1e-3f);

    // Wider again: the walls follow, nothing needs bringing back.
    tw.world().system<engine::RenderSystem>()->setHeadlessSize(1200, 600);
    tw.frame();
    expectWallsAround(bounds, {0.5f, 0}, {6, 3}, "widened");
}

// The sprite is a child, so the block's scale multiplies its size. To leave the margin in world
// units on both sides, the local size has to be 1 - 2 * margin / scale. A width of 4 with margin
// 0.05 gives 1 - 0.1 / 4 = 0.975, and a height of 0.5 gives 1 - 0.1 / 0.5 = 0.8.
TEST(SolidGroundTest, ThePictureSitsTheMarginInsideTheBlock) {
    struct Case {
        Vec3 scale;
        float margin;
        Vec2 size;
    };
    const Case cases[] = {
        {{4, 1, 1}, 0.05f, {0.975f, 0.9f}},
        {{2, 2, 1}, 0.1f, {0.9f, 0.9f}},
        {{1, 0.5f, 1}, 0.05f, {0.9f, 0.8f}},
    };
    // One world serves all cases. Earlier blocks stay in it, which does no harm because each
    // ground component is expected to pick the sprite under its own block.
    TestWorld tw;
    for (const Case& c : cases) {
        Entity& block = tw.world().createEntity("Block");
        block.setLocalScale(c.scale);
        Entity& picture = tw.world().createEntity("Sprite", &block);
        auto& sprite = picture.addComponent<engine::SpriteRenderer>();
        auto& ground = block.addComponent<solidGround>();
        // Set before the frame in which the size is worked out, otherwise the default margin would
        // be used.
        ground.margin = c.margin;
        tw.frame();
        EXPECT_EQ(ground.solidSprite.get(), &sprite);
        EXPECT_NEAR(sprite.size.x, c.size.x, 1e-5f) << c.scale.x << " x " << c.scale.y;
        EXPECT_NEAR(sprite.size.y, c.size.y, 1e-5f) << c.scale.x << " x " << c.scale.y;
        // The picture in world units: the block less the margin on each side.
        EXPECT_NEAR(sprite.size.x * c.scale.x, c.scale.x - 2 * c.margin, 1e-5f);
        EXPECT_NEAR(sprite.size.y * c.scale.y, c.scale.y - 2 * c.margin, 1e-5f);
    }
}

TEST(SolidGroundTest, ResizesAgainAfterARescaleAndSkipsABlockWithoutPicture) {
    TestWorld tw;
    Entity& block = tw.world().createEntity("Block");
    block.setLocalScale({4, 1, 1});
    auto& sprite = tw.world().createEntity("Sprite", &block).addComponent<engine::SpriteRenderer>();
    auto& ground = block.addComponent<solidGround>();
    tw.frame();
    block.setLocalScale({10, 2, 1});
    // No frame runs between the rescale and the checks, so the new size can only come from this
    // call. With the default margin of 0.05 the width becomes 1 - 0.1 / 10 = 0.99 and the height 1
    // - 0.1 / 2 = 0.95.
    ground.update_sprite();
    EXPECT_NEAR(sprite.size.x, 0.99f, 1e-5f);
    EXPECT_NEAR(sprite.size.y, 0.95f, 1e-5f);

    // A block with no child sprite has to get through its first frame, leaving the reference
    // empty.
    Entity& bare = tw.world().createEntity("Bare");
    auto& lonely = bare.addComponent<solidGround>();
    tw.frame();
    EXPECT_TRUE(lonely.solidSprite.empty());
}

}  // namespace
