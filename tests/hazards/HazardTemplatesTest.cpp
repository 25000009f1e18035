/*
 * Builds hazard templates one by one from their paths and checks that the parts they need are
 * present, then loads a showcase scene and checks its state after three seconds. In both tests a
 * log capture is opened before anything is loaded, so an error or warning raised while building or
 * running fails the test at the closing counts. A part that later lines read through a pointer is
 * mostly checked with ASSERT, which ends the test there, while independent facts use EXPECT so
 * that one run reports several of them.
 */
#include <gtest/gtest.h>

#include <string>

#include "characters/Bullets.h"
#include "characters/FlashFx.h"
#include "hazards/BladeTrap.h"
#include "hazards/BulletsThower.h"
#include "hazards/HazardFixture.h"
#include "hazards/LaserTrap.h"
#include "hazards/MoveAlongPath.h"
#include "hazards/Rotate.h"
#include "hazards/SpawnObjectsTrap.h"
#include "hazards/Trap.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/render/LineRenderer.h"

namespace hazards_test {
namespace {

using HazardTemplatesTest = HazardFixture;

// An entity without a polygon collider gives false, because the null check comes first and stops
// the rest. Three points are the least that enclose an area, so a collider with two would be
// rejected.
bool isPolygonTrigger(const engine::Entity& e) {
    const auto* c = e.getComponent<engine::PolygonCollider2D>();
    return c && c->isTrigger() && c->points().size() >= 3;
}

// The templates stand 20 or more apart in y, with the test bullet at 100 between the turret at 80
// and the spinner at 120. Keep that spacing when adding a hazard, or one may act on its neighbour
// once the frames run.
TEST_F(HazardTemplatesTest, EachHazardTemplateHoldsItsParts) {
    engine::LogCapture log;

    engine::Entity& timed = hazard("Prefabs/Hazards/TimedTrap", {0, 0});
    EXPECT_TRUE(isPolygonTrigger(timed));
    ASSERT_NE(timed.getComponent<Trap>(), nullptr);
    const auto* anim = timed.getComponentInChildren<engine::SkeletonAnimation>();
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->hasAnimation("Idle"));
    EXPECT_TRUE(anim->hasAnimation("Active"));

    engine::Entity& laser = hazard("Prefabs/Hazards/Laser", {0, 20});
    EXPECT_NE(laser.getComponent<LaserTrap>(), nullptr);
    EXPECT_NE(laser.getComponent<engine::LineRenderer>(), nullptr);
    // The effect is looked up by name, so renaming this child in the template breaks the test
    // here.
    engine::Entity* fx = laser.findChild("LaserHitFX");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->getComponent<FlashFx>(), nullptr) << "a one-shot effect would remove the laser's own";
    EXPECT_NE(fx->getComponentInChildren<engine::SkeletonAnimation>(true), nullptr);

    engine::Entity& blades = hazard("Prefabs/Hazards/BladeTrap", {0, 40});
    EXPECT_NE(blades.getComponent<BladeTrap>(), nullptr);
    EXPECT_NE(blades.getComponent<engine::LineRenderer>(), nullptr);
    // The blades are named Blade1 to Blade4, so the count starts at 1. The number is added to each
    // failure message to tell which blade is wrong.
    for (int i = 1; i <= 4; ++i) {
        engine::Entity* b = blades.findChild("Blade" + std::to_string(i));
        ASSERT_NE(b, nullptr) << i;
        EXPECT_TRUE(isPolygonTrigger(*b)) << i;
        ASSERT_NE(b->getComponent<Trap>(), nullptr) << i;
        EXPECT_LE(b->getComponent<Trap>()->restTime, 0.0f) << "always deadly";
    }

    engine::Entity& spawn = hazard("Prefabs/Hazards/SpawnTrap", {0, 60});
    auto* spawner = spawn.getComponent<SpawnObjectsTrap>();
    ASSERT_NE(spawner, nullptr);
    // Without this check an empty list would pass, since the loop below would have nothing to
    // test.
    ASSERT_FALSE(spawner->objectsToSpawn.empty());
    for (const engine::TemplatePtr& t : spawner->objectsToSpawn) {
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->path, kGoblin);
    }
    // Any collider shape will do here, unlike the timed trap and the blades, which must have a
    // polygon.
    const auto* spawnCollider = spawn.getComponent<engine::Collider2D>();
    ASSERT_NE(spawnCollider, nullptr);
    EXPECT_TRUE(spawnCollider->isTrigger());

    engine::Entity& turret = hazard("Prefabs/Hazards/Turret", {0, 80});
    auto* thrower = turret.getComponent<BulletsThower>();
    ASSERT_NE(thrower, nullptr);
    EXPECT_NE(turret.findChild("BulletSpawn"), nullptr);
    EXPECT_NE(turret.findChild("BulletDirection"), nullptr);
    EXPECT_GT(thrower->bulletSpeed, 0.0f);
    EXPECT_GT(thrower->delayTime, 0.0f);
    ASSERT_NE(thrower->bulletPrefab, nullptr);
    // The bullet is made straight from the thrower's template instead of waiting for a shot, so
    // its damage can be read without running the delay.
    engine::Entity* shot = tw.world().instantiate(thrower->bulletPrefab, engine::Vec3(0, 100, 0), 0.0f);
    ASSERT_NE(shot, nullptr);
    ASSERT_NE(shot->getComponent<Bullets>(), nullptr);
    EXPECT_EQ(shot->getComponent<Bullets>()->damage, 1000) << "a turret shot hurts like any trap";

    engine::Entity& spinner = hazard("Prefabs/Hazards/Spinner", {0, 120});
    EXPECT_NE(spinner.getComponent<Rotate>(), nullptr);
    EXPECT_TRUE(isPolygonTrigger(spinner));
    EXPECT_NE(spinner.getComponent<Trap>(), nullptr);

    struct Mover {
        const char* path;
        MoveAlongPath::PathType type;
    };
    for (const Mover& m : {Mover{"Prefabs/Hazards/MoverLine", MoveAlongPath::PathType::line},
                           Mover{"Prefabs/Hazards/MoverArch", MoveAlongPath::PathType::arch},
                           Mover{"Prefabs/Hazards/MoverCircle", MoveAlongPath::PathType::circle}}) {
        // The three movers share one spot, so they are told apart by the path in the messages and
        // not by position.
        engine::Entity& e = hazard(m.path, {0, 140});
        auto* mover = e.getComponent<MoveAlongPath>();
        ASSERT_NE(mover, nullptr) << m.path;
        EXPECT_EQ(mover->pathType, m.type) << m.path;
        EXPECT_TRUE(mover->startAtBegin) << m.path;
        // What hurts travels with the mover; its points are left behind.
        EXPECT_NE(e.getComponentInChildren<Trap>(), nullptr) << m.path;
        EXPECT_TRUE(e.compareTag("Trap")) << m.path;
    }

    for (engine::Entity* e : {&timed, &laser, &blades, &spawn, &turret, &spinner})
        EXPECT_TRUE(e->compareTag("Trap")) << e->name() << ": the phase clears hazards by this tag";

    // The movers are judged only after some frames, because isMoving tells whether startAtBegin
    // has really taken effect. The loop can't pass on an empty list, as the asserts above have
    // already found three movers.
    tw.frames(5);
    for (MoveAlongPath* mover : tw.world().findObjectsOfType<MoveAlongPath>()) {
        EXPECT_TRUE(mover->hasValidSetup()) << mover->entity().name();
        EXPECT_TRUE(mover->isMoving) << mover->entity().name();
    }
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
}

// The showcase puts every hazard to work in front of a few soldiers.
TEST(HazardShowcaseTest, EveryHazardIsAtWork) {
    // This test makes its own world instead of using the fixture, so the scene file alone decides
    // what is in it.
    testing_support::TestWorld tw;
    engine::LogCapture log;
    ASSERT_TRUE(tw.world().scenes().loadScene(HOOKBRIDGE_FIXTURES_DIR "/hazards/HazardShowcase.json"));
    tw.runSeconds(3.0);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
    engine::Scene& scene = tw.world().activeScene();

    // Other hazards may carry a Trap of their own, as the blades and the spinner do, so this is a
    // lower bound. The movers are counted exactly, one for each path type.
    EXPECT_GE(tw.world().findObjectsOfType<Trap>().size(), 2u);
    EXPECT_EQ(tw.world().findObjectsOfType<MoveAlongPath>().size(), 3u);
    EXPECT_FALSE(tw.world().findObjectsOfType<BladeTrap>().empty());
    EXPECT_FALSE(tw.world().findObjectsOfType<Rotate>().empty());

    // At three seconds one timed trap strikes while the other rests.
    Trap* striking = scene.findRoot("Timed trap")->getComponent<Trap>();
    // The root names must match the scene file, because the results are used directly.
    Trap* resting = scene.findRoot("Resting timed trap")->getComponent<Trap>();
    EXPECT_TRUE(striking->isActive());
    EXPECT_FALSE(resting->isActive());

    LaserTrap* laser = scene.findRoot("Laser")->getComponent<LaserTrap>();
    ASSERT_TRUE(laser->lineRenderer->enabled());
    const float beamEnd = laser->lineRenderer->positions[1].x;
    // The beam should stop at the soldier's near side, half a body width before its centre: 0.485
    // / 2 = 0.2425. A soldier at x = 3 would end it at 2.7575.
    EXPECT_NEAR(beamEnd, scene.findRoot("Soldier in the beam")->position().x - 0.485f / 2.0f, 0.05f);

    // The scene holds two spawn traps so that both states show at once: one still waiting and one
    // already set off.
    EXPECT_FALSE(scene.findRoot("Spawn trap")->getComponent<SpawnObjectsTrap>()->activated);
    EXPECT_TRUE(scene.findRoot("Fired spawn trap")->getComponent<SpawnObjectsTrap>()->activated);
    EXPECT_FALSE(tw.world().findObjectsOfType<Bullets>().empty()) << "the turret's shot is in the air";
}

}  // namespace
}  // namespace hazards_test
