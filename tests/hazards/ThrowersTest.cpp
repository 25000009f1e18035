/*
 * Runs four hazards in a simulated world and checks what they do to the scene: a trap that lets
 * out goblins, a turret, a spinning object and a trap with blades on arms. Most tests build a
 * hazard through the fixture, adjust its component's fields, run frames or physics steps, and then
 * read positions, health lost or the objects found in the scene. The order matters: settings such
 * as the turret's delay are written before the first frame, and results are read after enough time
 * has run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "characters/Bullets.h"
#include "core/Timer.h"
#include "hazards/BladeTrap.h"
#include "hazards/BulletsThower.h"
#include "hazards/HazardFixture.h"
#include "hazards/Rotate.h"
#include "hazards/SpawnObjectsTrap.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/render/LineRenderer.h"

namespace hazards_test {
namespace {

using engine::Vec3;

// Goblins are picked by faction from a live scene query, so the result does not depend on the
// manager's registry. The pointers are plain ones and must not be used once a goblin may have been
// destroyed; across frames, keep Refs or ask again.
std::vector<Character*> goblinsOnScene() {
    std::vector<Character*> out;
    for (Character* c : engine::World::current().findObjectsOfType<Character>())
        if (c->selfFaction == GameManager::Faction::EnemyArmy) out.push_back(c);
    return out;
}

// ---- spawn trap ---------------------------------------------------------------------------------

using SpawnObjectsTrapTest = HazardFixture;

TEST_F(SpawnObjectsTrapTest, TouchedByTwoSoldiersItCreatesItsCharactersOnce) {
    engine::Entity& e = hazard("Prefabs/Hazards/SpawnTrap", {4, 0});
    SpawnObjectsTrap& trap = *e.getComponent<SpawnObjectsTrap>();
    const std::size_t count = trap.objectsToSpawn.size();
    ASSERT_GE(count, 1u);
    // A frame with nobody near shows that the trap waits for a touch instead of spawning at start.
    tw.frame();
    EXPECT_TRUE(goblinsOnScene().empty());

    soldier({4, 0});
    tw.frames(3);
    EXPECT_TRUE(trap.activated);
    ASSERT_EQ(goblinsOnScene().size(), count);
    // The second soldier stands 0.2 units from the first, on a trap that has already fired. Firing
    // again would bring the total to 2 * count.
    soldier({4.2f, 0});
    tw.frames(3);
    EXPECT_EQ(goblinsOnScene().size(), count) << "it fires once";
    EXPECT_EQ(trap.entity().getComponentInChildren<engine::SkeletonAnimation>()->currentAnimation(), "Fired");
}

// Made without InitData, they still join the registry and fight as any goblin does.
TEST_F(SpawnObjectsTrapTest, ItsCharactersAreSetUpAndStandTheirGroundFighting) {
    hazard("Prefabs/Hazards/SpawnTrap", {4, 0});
    Character& trigger = soldier({4, 0});
    tw.frames(3);
    const std::vector<Character*> spawned = goblinsOnScene();
    ASSERT_FALSE(spawned.empty());
    for (Character* g : spawned) {
        EXPECT_FALSE(g->firstTime);
        EXPECT_NE(g->attackDelayTimer.get(), nullptr);
        EXPECT_NE(g->armature.get(), nullptr);
        EXPECT_EQ(g->registryOwner.get(), &GameManager::Instance());
        EXPECT_GT(g->atk, 1) << "stats from the catalogue";
        const auto& registry = GameManager::Instance().enemyArmyOnScene;
        // The registry holds references, so the goblin is matched by the pointer inside each
        // entry.
        EXPECT_TRUE(std::any_of(registry.begin(), registry.end(), [&](const auto& r) { return r.get() == g; }));
        EXPECT_EQ(g->currentState, Character::State::chasing);
        // Chasing with canMove off is what makes a goblin attack a target in range while it stays
        // at the trap's x of 4.
        EXPECT_FALSE(g->canMove);
        EXPECT_NEAR(g->entity().position().x, 4.0f, 1e-4f);
    }
    tw.runSeconds(1.5);
    EXPECT_GT(lost(trigger), 0) << "the soldier in range is attacked";
    for (Character* g : goblinsOnScene()) EXPECT_NEAR(g->entity().position().x, 4.0f, 1e-4f) << "without walking";
}

// The phase clears what is tagged "Trap" when it completes; the goblins the trap let out go with it.
TEST_F(SpawnObjectsTrapTest, ItsCharactersLeaveWithTheTrap) {
    engine::Entity& e = hazard("Prefabs/Hazards/SpawnTrap", {4, 0});
    EXPECT_TRUE(e.compareTag("Trap")) << "the phase's completion clears it";
    soldier({4, 0});
    tw.frames(3);
    // Refs turn false when their object is destroyed, so they can still be tested after the trap
    // is gone, where plain pointers would dangle.
    std::vector<engine::Ref<Character>> spawned;
    for (Character* g : goblinsOnScene()) spawned.emplace_back(g);
    ASSERT_FALSE(spawned.empty());
    // Half a second passes with the trap intact, so the disappearance below can be tied to its
    // destruction and not to a short life of the goblins' own.
    tw.frames(30);
    for (const auto& g : spawned) EXPECT_TRUE(g) << "they live as long as the trap does";

    e.destroy();
    // The frame lets the destruction go through before the Refs are read.
    tw.frame();
    for (const auto& g : spawned) EXPECT_FALSE(g) << "gone with the trap";
    EXPECT_TRUE(goblinsOnScene().empty());
    for (const auto& entry : GameManager::Instance().enemyArmyOnScene)
        EXPECT_FALSE(entry) << "what the registry still holds reads empty";
    // More frames run with the trap gone, to show that per-frame work copes with what the registry
    // still holds.
    EXPECT_NO_FATAL_FAILURE(tw.frames(5));
}

TEST_F(SpawnObjectsTrapTest, AnEnemyOrSomethingElseDoesNotSetItOff) {
    engine::Entity& e = hazard("Prefabs/Hazards/SpawnTrap", {4, 0});
    goblin({4, 0});
    // The crate carries the tag "Character" but has no Character component, so the tag alone must
    // not set the trap off.
    engine::Entity& crate = build(R"({"name": "Crate", "tag": "Character", "position": [4, 0.3],
        "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic"}, {"type": "BoxCollider2D"}]})");
    (void)crate;
    tw.frames(5);
    EXPECT_FALSE(e.getComponent<SpawnObjectsTrap>()->activated);
    // The one goblin is the one this test placed; a fired trap would have added its own.
    EXPECT_EQ(goblinsOnScene().size(), 1u);
}

// ---- turret -------------------------------------------------------------------------------------

using BulletsThowerTest = HazardFixture;

TEST_F(BulletsThowerTest, ShotsStartAtTheTurretAndFlyTowardBulletDirection) {
    for (float rotation : {0.0f, 90.0f, -30.0f}) {
        SCOPED_TRACE(rotation);
        engine::Entity& e = hazard("Prefabs/Hazards/Turret", {1, 2}, rotation);
        BulletsThower& thrower = *e.getComponent<BulletsThower>();
        // Both values are set before the first frame, so the turret starts up with them.
        thrower.delayTime = 0.5f;
        thrower.bulletSpeed = 4.0f;
        tw.frame();
        const Vec3 from = e.findChild("BulletSpawn")->position();
        const Vec3 to = e.findChild("BulletDirection")->position();
        // Unit vector from the spawn marker to the direction marker, turned along with the turret.
        // At -30 degrees it is about (0.866, -0.5), which at speed 4 gives an expected velocity of
        // about (3.46, -2).
        const Vec3 along = (to - from) * (1.0f / (to - from).magnitude());
        EXPECT_NEAR(along.x, std::cos(rotation * engine::kDegToRad), 1e-4f);

        Bullets* shot = nullptr;
        const double start = engine::Time::time();
        // The wait is capped at one second, twice the delay, so a silent turret fails the
        // assertion below instead of hanging the test.
        while (!shot && engine::Time::time() - start < 1.0) {
            tw.frame();
            const auto all = tw.world().findObjectsOfType<Bullets>();
            if (!all.empty()) shot = all.front();
        }
        ASSERT_NE(shot, nullptr);
        EXPECT_NEAR(engine::Time::time() - start, 0.5, 2 * testing_support::TestWorld::kFrame) << "after delayTime";
        EXPECT_EQ(shot->entity().position(), e.position()) << "from the turret itself, not from BulletSpawn";
        EXPECT_EQ(shot->selfFaction, GameManager::Faction::EnemyArmy);
        EXPECT_NEAR(shot->velocity.x, along.x * 4.0f, 1e-4f);
        EXPECT_NEAR(shot->velocity.y, along.y * 4.0f, 1e-4f);
        const Vec3 shotStart = shot->entity().position();
        engine::Ref<engine::Entity> shotRef = &shot->entity();
        physicsSteps(10);
        ASSERT_FALSE(shotRef.empty());
        const Vec3 travelled = shotRef->position() - shotStart;
        // Ten physics steps of 0.02 s are 0.2 s, and at speed 4 that is 0.8 units along the
        // direction.
        EXPECT_NEAR(travelled.x, along.x * 0.8f, 1e-3f);
        EXPECT_NEAR(travelled.y, along.y * 0.8f, 1e-3f);

        // The next rotation takes the first bullet it finds in the world, so the old shots and the
        // old turret must be gone by then.
        for (Bullets* b : tw.world().findObjectsOfType<Bullets>()) b->entity().destroy();
        e.destroy();
        tw.frame();
    }
}

TEST_F(BulletsThowerTest, ItFiresOnceEveryDelay) {
    engine::Entity& e = hazard("Prefabs/Hazards/Turret", {0, 0});
    BulletsThower& thrower = *e.getComponent<BulletsThower>();
    tw.frame();
    const float delay = thrower.delayTime;
    ASSERT_GT(delay, 0.0f);
    EXPECT_FALSE(thrower.delayTimer->isOneShot);
    // Shots fall due after 1, 2 and 3 delays. Stopping at 3.5 keeps the count half a delay away
    // from both neighbouring shots, so frame rounding cannot change it.
    tw.runSeconds(delay * 3.5);
    EXPECT_EQ(tw.world().findObjectsOfType<Bullets>().size(), 3u);
}

TEST_F(BulletsThowerTest, WithoutADelayItSaysSoAndStaysSilent) {
    engine::Entity& e = hazard("Prefabs/Hazards/Turret", {0, 0});
    e.getComponent<BulletsThower>()->delayTime = 0.0f;
    // Capturing begins before the first frame, so an error logged while the turret starts up is
    // caught too.
    engine::LogCapture log;
    tw.runSeconds(1.0);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Wait time can't be zero or less than zero!!!"));
    EXPECT_TRUE(tw.world().findObjectsOfType<Bullets>().empty());
}

// ---- spinner ------------------------------------------------------------------------------------

TEST(RotateTest, TurnsAtItsRateRightClockwiseLeftCounterClockwise) {
    struct Case {
        Rotate::RotateDirection direction;
        float speed;
        float afterOneSecond;
    };
    // Positive angles are counter-clockwise, so Right gives a negative change: from 5 degrees, 10
    // degrees per second to the right ends at -5, and to the left at 15.
    for (const Case& k :
         {Case{Rotate::RotateDirection::Right, 10.0f, -10.0f}, Case{Rotate::RotateDirection::Left, 10.0f, 10.0f},
          Case{Rotate::RotateDirection::Right, 90.0f, -90.0f}}) {
        testing_support::TestWorld tw;
        engine::Entity& e = tw.world().createEntity("Spinner");
        // A start other than zero shows that the turn is added to the rotation the object already
        // has.
        e.setLocalRotation(5.0f);
        Rotate& r = e.addComponent<Rotate>();
        r.rotateSpeed = k.speed;
        r.rorateDirection = k.direction;
        // With the frame as long as the physics step, each frame advances physics by one step.
        tw.frames(50, engine::Time::fixedDeltaTime());  // 50 physics steps: one second
        EXPECT_NEAR(e.localRotation(), 5.0f + k.afterOneSecond, 1e-3f);
        // Seen by the camera: a point to the right of the centre goes down when turning clockwise.
        const float y = e.transformPoint({1, 0}).y - e.position().y;
        // The point starts at height sin(5 degrees), about 0.087. Ten degrees to the right takes
        // it to about -0.087, ten to the left to about 0.259.
        EXPECT_EQ(y < std::sin(5.0f * engine::kDegToRad), k.direction == Rotate::RotateDirection::Right);
    }
}

TEST(RotateTest, TheDefaultsTurnTenDegreesClockwisePerSecond) {
    Rotate r;
    EXPECT_FLOAT_EQ(r.rotateSpeed, 10.0f);
    EXPECT_EQ(r.rorateDirection, Rotate::RotateDirection::Right);
}

// ---- blade trap ---------------------------------------------------------------------------------

using BladeTrapTest = HazardFixture;

TEST_F(BladeTrapTest, TheArmsRunFromTheHubToEachBladeWhereverTheBladesGo) {
    engine::Entity& e = hazard("Prefabs/Hazards/BladeTrap", {2, 1});
    BladeTrap& trap = *e.getComponent<BladeTrap>();
    // The blades' in-and-out animation runs after the frame's drawing; held still, only the
    // spinning (in the physics step, before it) moves them.
    e.getComponent<engine::SkeletonAnimation>()->timeScale = 0.0f;
    tw.frames(30);
    ASSERT_EQ(trap.blades.size(), 4u);
    engine::LineRenderer& line = *trap.lineRenderer;
    // Four arms share one line that returns to the hub between blades: even points 0 to 8 are the
    // hub, odd points 1 to 7 the blades, so 2 * 4 + 1 = 9.
    ASSERT_EQ(line.positionCount(), 9);
    auto check = [&](const char* when) {
        for (int i = 0; i < 4; ++i) {
            // A failed ASSERT inside the lambda leaves the lambda, not the test, so the null check
            // protects the lines below it in this call.
            ASSERT_NE(trap.blades[i].get(), nullptr);
            EXPECT_EQ(trap.blades[i]->name(), "Blade" + std::to_string(i + 1));
            EXPECT_EQ(line.getPosition(2 * i + 1), Vec3(trap.blades[i]->position().xy())) << when << " blade " << i + 1;
            EXPECT_EQ(line.getPosition(2 * i), Vec3(e.position().xy())) << when;
        }
        EXPECT_EQ(line.getPosition(8), Vec3(e.position().xy())) << when;
    };
    check("turning");
    // With the spinning stopped, the changes come from the two moves below. Index 2 is Blade3,
    // whose end is point 5 of the line.
    e.getComponent<Rotate>()->setEnabled(false);
    e.setPosition({-3, 0, 0});
    trap.blades[2]->setPosition({5, 5, 0});
    tw.frame();
    check("moved");
}

TEST_F(BladeTrapTest, ItsBladesAreDeadly) {
    hazard("Prefabs/Hazards/BladeTrap", {0, 0});
    Character& s = soldier({1.1f, -0.6f});
    tw.runSeconds(0.5);
    // At least one hit is asked for, not an exact number, because several blades may pass the
    // soldier in this time.
    EXPECT_GE(lost(s), trapHit(s));
}

using SpinnerTest = HazardFixture;

// A deadly part sweeping through a soldier hurts it once per pass, not once per step it overlaps.
TEST_F(SpinnerTest, ASpinningBarHurtsOncePerPass) {
    engine::Entity& e = hazard("Prefabs/Hazards/Spinner", {0, 0});
    Rotate& spin = *e.getComponent<Rotate>();
    ASSERT_EQ(spin.rorateDirection, Rotate::RotateDirection::Left);
    spin.rotateSpeed = 120.0f;  // half a turn every 1.5 s
    Character& s = soldier({1.0f, -0.6f});
    // The soldier spans about 38 degrees either side of the bar's start: each end of the bar
    // is in it for a third of a second, and the other end comes round after about 1.1 s.
    tw.runSeconds(1.0);
    // After 1.0 s the bar has turned 120 degrees. The first end left the soldier at 38, and the
    // other end enters at 180 - 38 = 142.
    EXPECT_EQ(lost(s), trapHit(s));
    tw.runSeconds(1.4);
    // After 2.4 s in all the bar has turned 288 degrees. The second end has passed, from 142 to
    // 218, and the first end is not back until 322, so exactly two hits are due.
    EXPECT_EQ(lost(s), 2 * trapHit(s));
}

}  // namespace
}  // namespace hazards_test
