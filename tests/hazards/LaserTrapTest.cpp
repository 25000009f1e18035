/*
 * Checks where a laser's beam ends, whom it hurts and how often, and when the laser shuts off or
 * is removed. The fixture class places one laser at the origin, and the tests put characters or a
 * wall in its way, run frames, and read the line's two points, the hit effect and the damage
 * taken. A hurt soldier gets a grace of 0.1 s, tracked through invisibilityColliders, so the
 * timing tests compare hits on the engine's clock with a few frames of slack.
 */
#include "hazards/LaserTrap.h"

#include <gtest/gtest.h>

#include <vector>

#include "hazards/HazardFixture.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/RenderSystem.h"

namespace hazards_test {
namespace {

// A laser at the origin turned to shoot along +x; soldiers stand with their feet at y = -0.6,
// so the beam crosses their bodies.
class LaserTrapTest : public HazardFixture {
protected:
    // The reference has to be bound in the initialiser list, and the base class is already built
    // by then, so hazard() can be used. The turn of -90 degrees swings the template's upward shot
    // round to +x.
    LaserTrapTest() : laserEntity(hazard("Prefabs/Hazards/Laser", {0, 0}, -90.0f)) {
        laser = laserEntity.getComponent<LaserTrap>();
    }

    Character& soldierAt(float x) { return soldier({x, -0.6f}); }
    // Only y changes, so moveInto() can later put the soldier back at the same x in the beam.
    void moveAway(Character& c) { c.entity().setPosition({c.entity().position().x, 20.0f, 0.0f}); }
    void moveInto(Character& c) { c.entity().setPosition({c.entity().position().x, -0.6f, 0.0f}); }
    double now() const { return engine::Time::time(); }

    engine::Entity& laserEntity;
    LaserTrap* laser = nullptr;
};

// The second soldier stands in line behind the first, so a beam that passed through would end near
// 5 or list two colliders. The expected end is 3 - 0.2425 = 2.7575.
TEST_F(LaserTrapTest, TheBeamEndsOnTheFirstCharacterItMeets) {
    Character& first = soldierAt(3.0f);
    soldierAt(5.0f);
    tw.frame();
    engine::LineRenderer& beam = *laser->lineRenderer;
    ASSERT_TRUE(beam.enabled());
    // The count is asserted first because both points are read by index below.
    ASSERT_EQ(beam.positionCount(), 2);
    EXPECT_NEAR(beam.positions[0].x, 0.0f, 1e-4f);
    EXPECT_NEAR(beam.positions[0].y, 0.0f, 1e-4f);
    // The soldier's body is 0.485 wide, centred on its feet.
    EXPECT_NEAR(beam.positions[1].x, 3.0f - 0.485f / 2.0f, 1e-3f);
    EXPECT_NEAR(beam.positions[1].y, 0.0f, 1e-4f);
    ASSERT_NE(laser->hitFx.get(), nullptr);
    EXPECT_TRUE(laser->hitFx->activeSelf());
    EXPECT_NEAR(laser->hitFx->position().x, beam.positions[1].x, 1e-4f);
    EXPECT_EQ(laser->invisibilityColliders.size(), 1u);
    EXPECT_EQ(laser->invisibilityColliders[0].get(), first.entity().getComponent<engine::Collider2D>());
}

TEST_F(LaserTrapTest, AnEnemyInFrontBlocksTheBeamAndNobodyBehindIsHurt) {
    Character& enemy = goblin({2.0f, -0.6f});
    Character& behind = soldierAt(4.0f);
    // Half a second is five times the grace, so a soldier reached by the beam would certainly have
    // lost health by now.
    tw.runSeconds(0.5);
    EXPECT_LT(laser->lineRenderer->positions[1].x, 2.0f);
    EXPECT_EQ(lost(enemy), 0);
    EXPECT_EQ(lost(behind), 0);
    // A goblin stops the beam but takes no damage, and so gets no grace entry either.
    EXPECT_TRUE(laser->invisibilityColliders.empty());
}

TEST_F(LaserTrapTest, ASoldierInTheBeamIsHurtAgainOnlyOnceTheGraceIsOver) {
    Character& s = soldierAt(3.0f);
    std::vector<double> hits;
    int lostBefore = 0;
    const double start = now();
    while (now() - start < 0.55) {
        tw.frame();
        // A change in lost health marks a hit. Two hits inside one frame would be recorded as one,
        // but the last check, number of hits times trapHit(), would then fail.
        if (lost(s) != lostBefore) {
            hits.push_back(now() - start);
            lostBefore = lost(s);
        }
    }
    // Four hits have three gaps of at least 0.1 s between them, so 0.3 s plus a few frames of
    // delay each has to fit into the 0.55 s.
    ASSERT_GE(hits.size(), 4u);
    EXPECT_LE(hits[0], 2 * testing_support::TestWorld::kFrame);
    for (std::size_t i = 1; i < hits.size(); ++i) {
        const double gap = hits[i] - hits[i - 1];
        // The tiny allowance covers rounding when the two times are subtracted.
        EXPECT_GE(gap, 0.1 - 1e-6) << "hit " << i;
        // The grace timer counts whole frames, and the laser looks again on the frame after it ends.
        EXPECT_LE(gap, 0.1 + 3.5 * testing_support::TestWorld::kFrame) << "hit " << i;
    }
    EXPECT_EQ(lost(s), static_cast<int>(hits.size()) * trapHit(s));
}

// Two soldiers hit 0.05 s apart each get their own 0.1 s, though the laser keeps one list.
TEST_F(LaserTrapTest, EachSoldierHasItsOwnGrace) {
    Character& a = soldierAt(3.0f);
    Character& b = soldierAt(5.0f);
    tw.frame();
    const double aHit = now();
    ASSERT_EQ(lost(a), trapHit(a));
    tw.runSeconds(0.05);
    // Until now a stood in front and shielded b. With a gone the beam reaches b in the very next
    // frame, which gives b a later start for its own grace.
    moveAway(a);
    tw.frame();
    const double bHit = now();
    ASSERT_EQ(lost(b), trapHit(b)) << "a's grace does not shield b";

    // Back in the beam before its grace is over, a is not hurt; just after, it is.
    moveInto(a);
    // The loop stops two frames short of 0.1 s, so its last check still falls more than a frame
    // before the grace ends.
    while (now() - aHit < 0.1 - 2 * testing_support::TestWorld::kFrame) {
        tw.frame();
        EXPECT_EQ(lost(a), trapHit(a)) << now() - aHit;
    }
    // Four frames lead from just before the end of the grace to two or three frames after it. That
    // is enough for a second hit and far too short for a third.
    tw.runSeconds(4 * testing_support::TestWorld::kFrame);
    EXPECT_EQ(lost(a), 2 * trapHit(a));

    // b's grace ends 0.05 s after a's first one did.
    moveAway(a);
    while (now() - bHit < 0.1 - 2 * testing_support::TestWorld::kFrame) {
        tw.frame();
        EXPECT_EQ(lost(b), trapHit(b)) << now() - bHit;
    }
    tw.runSeconds(4 * testing_support::TestWorld::kFrame);
    EXPECT_EQ(lost(b), 2 * trapHit(b));
}

// With no target the line and the effect are both off. The wall at x = 6 has a box one unit wide,
// so its near face is at 5.5 and the beam must end there.
TEST_F(LaserTrapTest, WithNothingToEndOnThereIsNoBeamAndNoHitEffect) {
    tw.frame();
    EXPECT_FALSE(laser->lineRenderer->enabled());
    EXPECT_FALSE(laser->hitFx->activeSelf());

    engine::Entity& wall = tw.world().createEntity("Wall");
    wall.setLayer(engine::LayerMask::NameToLayer("SolidGround"));
    wall.setPosition({6, 0, 0});
    wall.addComponent<engine::BoxCollider2D>();
    tw.frame();
    ASSERT_TRUE(laser->lineRenderer->enabled());
    EXPECT_NEAR(laser->lineRenderer->positions[1].x, 5.5f, 1e-3f);
    EXPECT_TRUE(laser->hitFx->activeSelf());

    wall.destroy();
    // Two frames leave room for the wall to go and for the laser to look again.
    tw.frames(2);
    EXPECT_FALSE(laser->lineRenderer->enabled());
    EXPECT_FALSE(laser->hitFx->activeSelf());
}

TEST_F(LaserTrapTest, OutOfEveryCameraViewTheLaserIsGone) {
    // The view size is set before the camera is used, as it gives the camera its width in relation
    // to its height.
    tw.world().system<engine::RenderSystem>()->setHeadlessSize(1000, 600);
    engine::Entity& cam = tw.world().createEntity("Main Camera");
    cam.setTag("MainCamera");
    cam.setLocalPosition({0, 0, -10});
    cam.addComponent<engine::Camera>().orthographicSize = 3.0f;
    engine::Ref<engine::Entity> ref = &laserEntity;
    tw.frames(3);
    // Being still alive at the origin shows that the camera sees the laser there, and that
    // laserEntity may still be used on the next line.
    ASSERT_FALSE(ref.empty());
    laserEntity.setPosition({100, 100, 0});
    tw.frames(2);
    // The laser has been destroyed by now, so only the Ref may be asked; laserEntity and laser no
    // longer point to anything.
    EXPECT_TRUE(ref.empty());
}

}  // namespace
}  // namespace hazards_test
