/*
 * Exercises projectiles in a headless physics world, together with the sounds and flash effects of
 * characters. An arrow is instantiated, given a faction and a velocity, and then carried along by
 * physics steps until it touches something; what it did is read from the health of those in its
 * path, from its hit flag and from whether it still exists. Targets have to be chasing to lose
 * health, so the tests start them first. The last tests need no projectile and look at the sound
 * lookup and at when a flash effect removes itself.
 */
#include "characters/Bullets.h"

#include <gtest/gtest.h>

#include "characters/CharacterAudioSource.h"
#include "characters/CharacterFixture.h"
#include "characters/FlashFx.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TemplateData.h"

namespace characters_test {
namespace {

class BulletsTest : public CharacterFixture {
protected:
    // The arrow comes back at rest with its default damage; the caller sets it flying with
    // AddVelocity.
    Bullets& arrow(engine::Vec2 at, GameManager::Faction faction, bool destroyOnHit = true) {
        engine::Entity* e = tw.world().instantiate(engine::Resources::loadTemplate("Test/Arrow"), engine::Vec3(at, 0), 0);
        Bullets& b = *e->getComponent<Bullets>();
        b.selfFaction = faction;
        b.destroyOnHitCharacter = destroyOnHit;
        return b;
    }
};

TEST_F(BulletsTest, AddVelocityTurnsOnlyTheVisualAndAZeroVelocityNeverMoves) {
    struct Case {
        engine::Vec2 v;
        float degrees;
    };
    // The expected angle is that of the velocity, counted from the positive x axis: (0, -2) points
    // straight down and gives -90 degrees.
    for (const Case& k : {Case{{-3, 0}, 180.0f}, Case{{0, -2}, -90.0f}, Case{{1, 1}, 45.0f}}) {
        Bullets& b = arrow({0, 0}, GameManager::Faction::PlayerArmy);
        b.AddVelocity(k.v);
        EXPECT_NEAR(b.entity().child(0)->localRotation(), k.degrees, 1e-3f);
        EXPECT_FLOAT_EQ(b.entity().localRotation(), 0.0f);
        b.entity().destroy();
    }
    Bullets& still = arrow({1, 1}, GameManager::Faction::PlayerArmy);
    physicsSteps(10);
    EXPECT_EQ(still.entity().position(), engine::Vec3(1, 1, 0));
    Bullets& flying = arrow({0, 0}, GameManager::Faction::PlayerArmy);
    flying.AddVelocity({5, 0});
    physicsSteps(10);
    // Ten steps at 5 units/s cover 1 unit, as a step lasts 0.02 s.
    EXPECT_NEAR(flying.entity().position().x, 1.0f, 1e-4f);
}

// An archer's arrow passes its own army and hurts the first goblin it touches, once.
TEST_F(BulletsTest, AnArcherHitsOnContactThroughItsOwnArmy) {
    Character& archer = spawn("PlayerArmy", {0, 0}, R"("isRanger": true, "bulletPrefab": "Test/Arrow", "bulletSpeed": 5, "attackRange": 3)");
    archer.InitData(ArmyType::Archer, 1);
    // Stands on the line of fire between the archer at 0 and the goblin at 2.5, so the arrow has
    // to pass it.
    Character& ally = soldier({1, 0}, R"("attackRange": 0.1)");
    Character& g = goblin({2.5f, 0});
    ally.StartChasing(false);
    g.StartChasing(false);
    archer.StartChasing(false);
    physicsSteps(2);  // locks the nearest goblin, then shoots
    EXPECT_EQ(g._currentHp, 1000);  // the shot is on its way
    EXPECT_EQ(tw.world().findObjectsOfType<Bullets>().size(), 1u);
    physicsSteps(30);
    EXPECT_EQ(ally._currentHp, 1000);
    // The archer's attack of 140 less the goblin's defence of 10 costs 130 and leaves 870.
    EXPECT_EQ(g._currentHp, 1000 - (140 - 10));
    EXPECT_TRUE(tw.world().findObjectsOfType<Bullets>().empty());  // used up by the hit
}

TEST_F(BulletsTest, AProjectileThatStaysHitsOnlyItsFirstEnemyAndAnIdleOneUsesItUp) {
    soldier({0, -30});  // an enemy for the goblins, so they stay chasing
    Character& first = goblin({1, 0});
    Character& second = goblin({2, 0});
    first.StartChasing(false);
    second.StartChasing(false);
    Bullets& through = arrow({0, 0}, GameManager::Faction::PlayerArmy, /*destroyOnHit=*/false);
    through.damage = 50;
    through.AddVelocity({10, 0});
    physicsSteps(40);
    EXPECT_EQ(first._currentHp, 1000 - 40);
    // Forty steps at 10 units/s are 8 units, so the arrow did fly past the second goblin at x = 2;
    // the hit flag already set is what spares it.
    EXPECT_EQ(second._currentHp, 1000);
    EXPECT_TRUE(through.hit);

    // Never told to chase, so it takes no damage, yet it still stops the arrow.
    Character& idle = goblin({0, 3});
    Bullets& spent = arrow({0, 2}, GameManager::Faction::PlayerArmy);
    // Empties itself when the arrow is destroyed, where the plain reference would dangle.
    engine::Ref<Bullets> spentRef = &spent;
    spent.AddVelocity({0, 10});
    physicsSteps(20);
    EXPECT_TRUE(spentRef.empty());
    EXPECT_EQ(idle._currentHp, 1000);
}

TEST_F(BulletsTest, AGoblinProjectileIgnoresGoblins) {
    soldier({0, -30});
    Character& g = goblin({1, 0});
    // Chasing, so that its full health at the end is due to the shared faction and not to
    // idleness.
    g.StartChasing(false);
    Bullets& b = arrow({0, 0}, GameManager::Faction::EnemyArmy);
    b.AddVelocity({10, 0});
    physicsSteps(20);
    EXPECT_FALSE(b.hit);
    EXPECT_EQ(g._currentHp, 1000);
}

using CharacterEffects = CharacterFixture;

TEST_F(CharacterEffects, PlayingAnUnknownSoundIsAnError) {
    Character& c = soldier({0, 0});
    engine::LogCapture log;
    c.characterAudio->Play("walk");
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "walk not found!!"));
    // The failed lookup leaves the known sounds as they were.
    EXPECT_EQ(c.characterAudio->audioSource.count("attack"), 1u);
}

TEST_F(CharacterEffects, AFlashEffectGoesAfterItsFirstActiveLoopAndNotWithoutOne) {
    engine::Entity* looping = tw.world().instantiate(engine::Resources::loadTemplate("Fx/DeadFx"));
    ASSERT_NE(looping, nullptr);
    engine::Ref<engine::Entity> loopingRef = looping;
    auto t = std::make_shared<engine::Template>();
    t->path = "Test/OnceFx";
    // The same kind of effect, but its "Active" animation lasts 0.2 s and does not loop.
    t->root = nlohmann::json::parse(R"({"name": "OnceFx", "components": [{"type": "FlashFx"}],
        "children": [{"name": "Armature", "components": [{"type": "SkeletonAnimation", "defaultAnimation": "Active",
          "animations": {"Active": {"duration": 0.2}}}]}]})");
    engine::Ref<engine::Entity> onceRef = tw.world().instantiate(t);
    tw.runSeconds(0.1);
    EXPECT_FALSE(loopingRef.empty());
    tw.runSeconds(0.2);
    EXPECT_TRUE(loopingRef.empty());
    tw.runSeconds(1.0);
    EXPECT_FALSE(onceRef.empty());  // a single play completes but never ends a loop
}

}  // namespace
}  // namespace characters_test
