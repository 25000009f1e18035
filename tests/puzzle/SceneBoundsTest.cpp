#include <gtest/gtest.h>

#include <string>

#include "engine/Entity.h"
#include "engine/Layers.h"
#include "engine/World.h"
#include "physics/BoxCollider2D.h"
#include "physics/Physics2D.h"
#include "puzzle/CameraSceneCollider.h"
#include "puzzle/solidGround.h"
#include "render/Camera.h"
#include "render/RenderSystem.h"
#include "render/SpriteRenderer.h"
#include "support/TestWorld.h"

using engine::Entity;
using engine::Vec2;
using engine::Vec3;
using testing_support::TestWorld;

namespace {

// A 1000 x 600 output: with a camera half height of 3 the view is 10 x 6 world units.
engine::Camera& addCamera10x6(TestWorld& tw, Vec2 at) {
    tw.world().system<engine::RenderSystem>()->setHeadlessSize(1000, 600);
    Entity& cam = tw.world().createEntity("Main Camera");
    cam.setTag("MainCamera");
    cam.setLocalPosition({at, -10});
    auto& camera = cam.addComponent<engine::Camera>();
    camera.orthographicSize = 3.0f;
    return camera;
}

void expectVec3(Vec3 actual, Vec3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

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
        TestWorld tw;
        addCamera10x6(tw, c.camera);

        // Added while inactive, so the settings are in place when activation builds the walls.
        Entity& bounds = tw.world().createEntity("Bounds");
        bounds.setActive(false);
        auto& walls = bounds.addComponent<CameraSceneCollider>();
        walls.colThickness = c.thickness;
        walls.zPosition = c.z;
        bounds.setActive(true);

        EXPECT_NEAR(walls.screenSize.x, 5.0f, 1e-4f) << c.what;
        EXPECT_NEAR(walls.screenSize.y, 3.0f, 1e-4f) << c.what;
        ASSERT_EQ(bounds.childCount(), 4u) << c.what;
        for (const Wall& w : c.walls) {
            Entity* wall = bounds.findChild(w.name);
            ASSERT_NE(wall, nullptr) << c.what << ": " << w.name;
            const std::string what = std::string(c.what) + ": " + w.name;
            EXPECT_EQ(wall->layer(), engine::LayerMask::NameToLayer("SolidGround")) << what;
            auto* box = wall->getComponent<engine::BoxCollider2D>();
            ASSERT_NE(box, nullptr) << what;
            EXPECT_FALSE(box->isTrigger()) << what;
            expectVec3(wall->localScale(), w.scale, what + " scale");
            expectVec3(wall->position(), w.position, what + " position");
        }
    }
}

TEST(CameraSceneColliderTest, RaysFromInsideTheViewEndOnAWall) {
    TestWorld tw;
    addCamera10x6(tw, {0, 0});
    tw.world().createEntity("Bounds").addComponent<CameraSceneCollider>();
    tw.frame(0.02f);

    const std::uint32_t solid = engine::LayerMask::GetMask("SolidGround");
    struct Ray {
        Vec2 dir;
        Vec2 end;
    };
    for (const Ray& r :
         {Ray{{1, 0}, {5, 0.5f}}, Ray{{-1, 0}, {-5, 0.5f}}, Ray{{0, 1}, {1, 3}}, Ray{{0, -1}, {1, -3}}}) {
        const Vec2 from{r.dir.x == 0 ? 1.0f : 0.0f, r.dir.x == 0 ? 0.0f : 0.5f};
        const auto hit = engine::Physics2D::raycast(from, r.dir, 100.0f, solid);
        ASSERT_TRUE(hit.has_value()) << r.dir.x << ", " << r.dir.y;
        EXPECT_NEAR(hit->point.x, r.end.x, 1e-3f) << r.dir.x << ", " << r.dir.y;
        EXPECT_NEAR(hit->point.y, r.end.y, 1e-3f) << r.dir.x << ", " << r.dir.y;
    }
}

TEST(CameraSceneColliderTest, NoMainCameraBuildsNoWalls) {
    TestWorld tw;
    Entity& bounds = tw.world().createEntity("Bounds");
    bounds.addComponent<CameraSceneCollider>();
    tw.frame();
    EXPECT_EQ(bounds.childCount(), 0u);
}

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
    TestWorld tw;
    for (const Case& c : cases) {
        Entity& block = tw.world().createEntity("Block");
        block.setLocalScale(c.scale);
        Entity& picture = tw.world().createEntity("Sprite", &block);
        auto& sprite = picture.addComponent<engine::SpriteRenderer>();
        auto& ground = block.addComponent<solidGround>();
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
    ground.update_sprite();
    EXPECT_NEAR(sprite.size.x, 0.99f, 1e-5f);
    EXPECT_NEAR(sprite.size.y, 0.95f, 1e-5f);

    Entity& bare = tw.world().createEntity("Bare");
    auto& lonely = bare.addComponent<solidGround>();
    tw.frame();
    EXPECT_TRUE(lonely.solidSprite.empty());
}

}  // namespace
