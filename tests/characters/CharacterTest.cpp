/*
 * Checks the life of a character from set-up to death: its stats, states, fighting, dying and
 * carrying of gold. The tests spawn characters from the fixture's template, let InitData enter
 * them in the game manager's army lists, start them chasing and then advance the world one physics
 * step at a time. Targets are searched in those shared lists, so a test steers a fight by who is
 * registered, in which order and where. Blows count only for a character that is no longer idle,
 * and a death is carried out in the step after the fatal blow. References that empty on
 * destruction tell whether a character, bag or joint is gone.
 */
#include "characters/Character.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "characters/CharacterFixture.h"
#include "characters/FlashFx.h"
#include "characters/HpBar.h"
#include "core/Timer.h"
#include "data/ArmyDataGateway.h"
#include "data/DataGateway.h"
#include "level/CoinBag.h"
#include "level/LevelManager.h"
#include "level/PhaseManager.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/engine/Log.h"
#include "platform/physics/DistanceJoint2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace characters_test {
namespace {

// Compares addresses, so an entry whose character was destroyed yields null and is not counted.
long countIn(const Character::CharacterList& list, const Character& c) {
    return std::count_if(list.begin(), list.end(), [&](const engine::Ref<Character>& r) { return r.get() == &c; });
}

using CharacterSetUp = CharacterFixture;

TEST_F(CharacterSetUp, InitDataTwiceRegistersOnceAndOnlyReplacesKindLevelAndStats) {
    Character& c = spawn("EnemyArmy", {0, 0});
    c.InitData(ArmyType::GoblinEnemy, 1);
    // Lowered by hand to show that the second InitData fills the health up again.
    c._currentHp = 5;
    c.InitData(ArmyType::GoblinEnemy, 2);

    EXPECT_EQ(countIn(gm().enemyArmyOnScene, c), 1);
    EXPECT_EQ(countIn(gm().playerArmyOnScene, c), 0);
    EXPECT_EQ(c.entity().getComponents<Timer>().size(), 1u);
    EXPECT_EQ(c.level, 2);
    // Level 2 doubles the goblin's level 1 stats of 130, 10 and 1000.
    EXPECT_EQ(c.atk, 260);
    EXPECT_EQ(c.def, 20);
    EXPECT_EQ(c.hp, 2000);
    EXPECT_EQ(c._currentHp, 2000);
    EXPECT_EQ(c.currentState, Character::State::idle);
    ASSERT_TRUE(c.rigid);
    EXPECT_TRUE(c.rigid->isKinematic());
    EXPECT_TRUE(c.hpBar && c.armature && c.characterAudio && c.attackDelayTimer);
}

// Soldiers carry the enhancements bought in the shop; goblins never do.
TEST_F(CharacterSetUp, SoldiersFightWithTheirEnhancementsAndGoblinsWithPlainStats) {
    // Must be set before InitData, which works the enhancements into the stats.
    DataGateway::army->getUpgradeInfo(ArmyType::Swordman).enhanceUpgradeLevel = 1;
    DataGateway::army->getUpgradeInfo(ArmyType::Archer).enhanceUpgradeLevel = 3;
    struct Case {
        const char* faction;
        ArmyType kind;
        int atk, def, hp;
    };
    // The swordman's first enhancement lifts only its attack, from 130 to 143; with three, the
    // archer's attack goes from 140 to 154.
    for (const Case& k : {Case{"PlayerArmy", ArmyType::Swordman, 143, 20, 1000},
                          Case{"PlayerArmy", ArmyType::Archer, 154, 11, 1100},
                          Case{"EnemyArmy", ArmyType::GoblinEnemy, 130, 10, 1000}}) {
        SCOPED_TRACE(armyTypeName(k.kind));
        Character& c = spawn(k.faction, {0, 0});
        c.InitData(k.kind, 1);
        EXPECT_EQ(c.atk, k.atk);
        EXPECT_EQ(c.def, k.def);
        EXPECT_EQ(c.hp, k.hp);
        EXPECT_EQ(c._currentHp, k.hp);
    }
}

using CharacterStates = CharacterFixture;

// The state methods are called again and again, and restarting the clip each time would freeze it
// on its first pictures. Asking for "Idle" while it plays must therefore leave its time alone,
// while another animation takes over at once.
TEST_F(CharacterStates, TheAnimationPlayingIsNotRestarted) {
    Character& c = soldier({0, 0});
    tw.frames(20);
    const double before = c.armature->time();
    ASSERT_GT(before, 0.0);
    c.StayIdle();
    c.StartIdle();
    EXPECT_EQ(c.armature->lastAnimation(), "Idle");
    EXPECT_DOUBLE_EQ(c.armature->time(), before);

    c.MoveToTarget({3, 0, 0});
    EXPECT_EQ(c.armature->lastAnimation(), "Walk");
}

TEST_F(CharacterStates, AMissingAnimationIsAnErrorButTheStateStillChanges) {
    // The template is built without "Win", the animation that celebrating asks for.
    Character& c = spawn("PlayerArmy", {0, 0}, "", /*withWinAnimation=*/false);
    c.InitData(ArmyType::Swordman, 1);
    engine::LogCapture log;
    c.StartCelebrate();
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "armature animation not found"));
    EXPECT_EQ(c.currentState, Character::State::celebrate);
    EXPECT_EQ(c.armature->lastAnimation(), "Idle");
}

TEST_F(CharacterStates, FacesItsLockedTargetAndEqualXFacesLeft) {
    struct Case {
        engine::Vec2 target;
        GameManager::Direction facing;
        // The artwork is drawn facing left, so a scale of -1 turns it to the right.
        float armatureScaleX;
    };
    for (const Case& k : {Case{{1, 0}, GameManager::Direction::Right, -1.0f},
                          Case{{0, 2}, GameManager::Direction::Left, 1.0f},
                          Case{{0, -2}, GameManager::Direction::Left, 1.0f},
                          Case{{-1, 0}, GameManager::Direction::Left, 1.0f}}) {
        SCOPED_TRACE(k.target.x);
        Character& c = soldier({0, 0});
        Character& target = goblin(k.target);
        // Locked by hand: the character is not chasing, and its facing still follows the target.
        c.lockedTarget = &target;
        physicsSteps(1);
        EXPECT_EQ(c.faceDirection, k.facing);
        EXPECT_FLOAT_EQ(c.armature->entity().localScale().x, k.armatureScaleX);
        EXPECT_FLOAT_EQ(c.entity().localScale().x, 1.0f);  // only the artwork is mirrored
        c.entity().destroy();
        target.entity().destroy();
        // Lets both destructions take effect before the next case spawns at the same place.
        tw.frame();
    }
}

TEST_F(CharacterStates, StartChasingOnADeadCharacterChangesNothing) {
    Character& c = soldier({0, 0});
    // Only the flag is set, so the character is still in its list and the refusal comes from
    // StartChasing itself.
    c.isDead = true;
    c.StartChasing(true);
    EXPECT_EQ(c.currentState, Character::State::idle);
    EXPECT_FALSE(c.canMove);
    EXPECT_FLOAT_EQ(c.velocity, 0.0f);
}

// A spawn trap starts its goblins chasing without InitData: they must still fight.
TEST_F(CharacterStates, ChasingWithoutInitDataRunsTheFirstTimeSetUpAndFights) {
    Character& trapped = spawn("EnemyArmy", {0, 0});
    Character& target = soldier({0.5f, 0});
    target.StartChasing(false);
    trapped.StartChasing(false);
    EXPECT_FALSE(trapped.firstTime);
    EXPECT_EQ(countIn(gm().enemyArmyOnScene, trapped), 1);
    EXPECT_EQ(trapped.currentState, Character::State::chasing);
    // The first step locks the target and the second strikes it.
    physicsSteps(2);
    EXPECT_LT(target._currentHp, target.hp);
}

TEST_F(CharacterStates, AWalkToAPointArrivesAndOnlyReportsWhileReachCheckpointIsSet) {
    Character& c = soldier({0, 0});
    c.MoveToTarget({5, 0, 0});
    // The walk of 5 units takes about 60 steps: after 58 it is still under way, after 61 it is
    // over.
    physicsSteps(58);
    EXPECT_EQ(c.currentState, Character::State::moveToPoint);
    physicsSteps(3);
    EXPECT_EQ(c.currentState, Character::State::idle);
    EXPECT_NEAR(c.entity().position().x, 5.0f, 0.01f);

    // The world origin stands for "no target": the walk never ends.
    c.MoveToTarget({0, 0, 0});
    physicsSteps(100);
    EXPECT_EQ(c.currentState, Character::State::moveToPoint);
    EXPECT_NEAR(c.entity().position().x, 5.0f, 0.01f);
}

using CharacterCombat = CharacterFixture;

// A blow costs its damage minus the defence but never less than 1. With defence 30 a damage of 10
// would give -20, so 1 is taken; with defence 10 a damage of 130 takes 120.
TEST_F(CharacterCombat, DamageCostsItMinusDefenceAndAtLeastOne) {
    struct Case {
        int def, damage, lost;
    };
    for (const Case& k : {Case{30, 10, 1}, Case{20, 1000, 980}, Case{0, 0, 1}, Case{10, 130, 120}}) {
        SCOPED_TRACE(k.damage);
        Character& c = soldier({0, 0});
        // Set after InitData, which would overwrite it with the stat of the level.
        c.def = k.def;
        // Needed because an idle character takes no blow. No physics step follows, so the lack of
        // an enemy cannot send it back to idle before the hit.
        c.StartChasing(false);
        c.GetHurt(k.damage);
        EXPECT_EQ(c._currentHp, 1000 - k.lost);
        EXPECT_EQ(c.currentState, Character::State::chasing);
    }
}

TEST_F(CharacterCombat, TwoTrapHitsKillASoldierAndTheHealthBarShowsWhatIsLeft) {
    Character& c = soldier({0, 0});
    c.StartChasing(false);
    c.GetHurt(Global::TrapDamage);
    EXPECT_EQ(c._currentHp, 20);
    // The bar is scaled to the share of health left: 20 of 1000 is 0.02.
    EXPECT_NEAR(c.hpBar->bar->localScale().x, 0.02f, 1e-6f);
    c.GetHurt(270);  // 250 more: the health goes below zero
    EXPECT_EQ(c._currentHp, -230);
    EXPECT_EQ(c.currentState, Character::State::dead);
    // The health may go negative but the bar stops at zero, as a negative scale would draw it
    // mirrored.
    EXPECT_FLOAT_EQ(c.hpBar->bar->localScale().x, 0.0f);
}

TEST_F(CharacterCombat, TheHealthBarScalesToTheShareLeftAndTakesTheFactionColour) {
    Character& s = soldier({0, 0});
    Character& g = goblin({3, 0});
    tw.frame();
    engine::SpriteRenderer* soldierBar = s.hpBar->bar->getComponent<engine::SpriteRenderer>();
    engine::SpriteRenderer* goblinBar = g.hpBar->bar->getComponent<engine::SpriteRenderer>();
    EXPECT_EQ(soldierBar->color, s.playerArmyHpbarColor);
    EXPECT_EQ(goblinBar->color, g.enemyArmyHpbarColor);
    EXPECT_FLOAT_EQ(s.hpBar->bar->localScale().x, 1.0f);  // template scale until the first hit

    s.StartChasing(false);
    // Adding the defence makes the loss exactly 250, which leaves 750 of 1000.
    s.GetHurt(250 + s.def);
    EXPECT_FLOAT_EQ(s.hpBar->bar->localScale().x, 0.75f);
}

// A battle lands a blow every few frames: the hurt effect is built once per character and then
// replayed, hidden between flashes, never a second tree under the character.
TEST_F(CharacterCombat, TheHurtEffectIsBuiltOnceThenHiddenAndReplayedOnEveryBlow) {
    Character& c = soldier({0, 0});
    c.StartChasing(false);
    c.GetHurt(10);
    std::vector<FlashFx*> effects = c.entity().getComponentsInChildren<FlashFx>(true);
    ASSERT_EQ(effects.size(), 1u);
    FlashFx& fx = *effects[0];
    // Gives the effect something visible, so that the test can see it being hidden and shown
    // again.
    auto& picture = fx.entity().addComponent<engine::SpriteRenderer>();
    tw.frames(3);
    ASSERT_NE(fx.armature.get(), nullptr);
    EXPECT_EQ(fx.armature->currentAnimation(), "Active");
    EXPECT_TRUE(picture.enabled());

    tw.runSeconds(1.0);  // past one loop of "Active"
    effects = c.entity().getComponentsInChildren<FlashFx>(true);
    ASSERT_EQ(effects.size(), 1u) << "kept for the next blow";
    EXPECT_FALSE(picture.enabled()) << "hidden between blows";
    EXPECT_FALSE(fx.armature->isPlaying());

    for (int blow = 0; blow < 3; ++blow) {
        SCOPED_TRACE(blow);
        c.StartChasing(false);  // with no enemy left it went idle, and idle takes no blow
        c.GetHurt(10);
        EXPECT_EQ(c.entity().getComponentsInChildren<FlashFx>(true).size(), 1u);
        EXPECT_TRUE(picture.enabled());
        EXPECT_TRUE(fx.armature->isPlaying());
        EXPECT_DOUBLE_EQ(fx.armature->time(), 0.0) << "from the start of the flash";
        tw.frames(2);
    }
    // Four blows in all, the first and three in the loop. A damage of 10 against defence 20 costs
    // the minimum of 1, which leaves 996.
    EXPECT_EQ(c._currentHp, 1000 - 4 * std::max(1, 10 - c.def));
}

TEST_F(CharacterCombat, IdleCharactersTakeNoDamage) {
    Character& c = soldier({0, 0});
    tw.frame();
    // Two such hits would kill a chasing soldier.
    c.GetHurt(Global::TrapDamage);
    c.GetHurt(Global::TrapDamage);
    EXPECT_EQ(c._currentHp, 1000);
    EXPECT_EQ(c.currentState, Character::State::idle);
    EXPECT_FLOAT_EQ(c.hpBar->bar->localScale().x, 1.0f);
    EXPECT_TRUE(c.entity().getComponentsInChildren<FlashFx>().empty());  // no hit effect either
}

TEST_F(CharacterCombat, NearestEnemyTiesGoToTheEarlierInTheList) {
    Character& s = soldier({0, 0});
    Character& right = goblin({2, 0});
    Character& left = goblin({-2, 0});
    // Both stand 2 units away and the right one was registered first. Swapping the two entries
    // changes the answer although nobody has moved.
    EXPECT_EQ(s.GetNearestEnemy(), &right);
    std::swap(gm().enemyArmyOnScene[0], gm().enemyArmyOnScene[1]);
    EXPECT_EQ(s.GetNearestEnemy(), &left);

    // Both are now exactly 999 units away, on the limit itself, which no longer counts as within
    // reach.
    right.entity().setPosition({999, 0, 0});
    left.entity().setPosition({0, -999, 0});
    EXPECT_EQ(s.GetNearestEnemy(), nullptr);  // the search radius is exclusive
}

TEST_F(CharacterCombat, AMeleeHitLandsAtOnceAndThenOncePerAttackingDelay) {
    Character& s = soldier({0, 0});
    // The short range keeps the goblin from striking back.
    Character& g = goblin({0.8f, 0}, R"("attackRange": 0.1)");
    g.StartChasing(false);
    s.StartChasing(true);
    physicsSteps(1);  // locks its target (and walks toward it: nothing was locked yet)
    EXPECT_EQ(s.lockedTarget.get(), &g);
    EXPECT_EQ(g._currentHp, 1000);
    const float lockedAt = s.entity().position().x;
    physicsSteps(1);  // in range of the locked target: the hit lands as the attack starts
    EXPECT_EQ(g._currentHp, 1000 - 120);
    EXPECT_EQ(s.armature->lastAnimation(), "Attack");
    physicsSteps(5);
    EXPECT_FLOAT_EQ(s.entity().position().x, lockedAt);  // in range it never walks
    physicsSteps(45);  // 0.9 s
    // Fifty steps, or 1.0 s, after the first hit the second has not landed; ten steps later it
    // has, so the delay ends between 1.0 and 1.2 s.
    EXPECT_EQ(g._currentHp, 1000 - 120);
    physicsSteps(10);
    EXPECT_EQ(g._currentHp, 1000 - 240);
}

TEST_F(CharacterCombat, AfterTheAttackAnimationTheCharacterIsBackToIdleStillChasing) {
    Character& s = soldier({0, 0});
    Character& g = goblin({0.8f, 0}, R"("attackRange": 0.1)");
    g.StartChasing(false);
    s.StartChasing(false);
    physicsSteps(2);
    ASSERT_EQ(s.armature->lastAnimation(), "Attack");
    // Longer than the 0.3 s of the attack animation and shorter than the wait for the next blow,
    // so "Idle" is seen between two attacks.
    tw.runSeconds(0.5);
    EXPECT_EQ(s.armature->lastAnimation(), "Idle");
    EXPECT_EQ(s.currentState, Character::State::chasing);
}

TEST_F(CharacterCombat, AChaserWalksToTheNearestEnemyAndGoesIdleWhenNoneIsLeft) {
    Character& s = soldier({0, 0}, R"("moveSpeedOnBattle": 5)");
    Character& g = goblin({3, 0});
    s.StartChasing(true);
    physicsSteps(10);  // 10 steps at 5 units/s: 1 unit
    EXPECT_NEAR(s.entity().position().x, 1.0f, 1e-4f);
    EXPECT_EQ(s.armature->lastAnimation(), "Walk");

    // The goblin itself stays in the world; being off the list is enough for the search to miss
    // it.
    gm().RemoveFromCharacterList(g);
    physicsSteps(1);
    EXPECT_EQ(s.currentState, Character::State::idle);
}

TEST_F(CharacterCombat, AStandingChaserIsStillPushedAwayFromAnAllyTooClose) {
    Character& a = soldier({0, 0}, R"("moveSpeedOnBattle": 5)");
    Character& b = soldier({0.2f, 0});
    Character& far = goblin({-20, 0});
    // Told not to walk, so any movement comes from the push alone.
    a.StartChasing(false);
    physicsSteps(1);
    // One step at 5 units/s is 0.1 units, directed away from the ally at x = 0.2.
    EXPECT_NEAR(a.entity().position().x, -0.1f, 1e-4f);
    EXPECT_EQ(a.overlapingAllie.get(), &b);
    EXPECT_EQ(a.lockedTarget.get(), &far);
    EXPECT_EQ(a.faceDirection, GameManager::Direction::Left);

    // Two allies on one point do not push each other.
    b.entity().setPosition(a.entity().position());
    const engine::Vec3 before = a.entity().position();
    physicsSteps(1);
    // With no distance between them there is no direction to push in, so the position must stay as
    // it is and not turn into an invalid number.
    EXPECT_NEAR(a.entity().position().x, before.x, 1e-5f);
}

// Adds a level with a current phase and makes it known to the game manager, since a death also
// lowers the phase's count of soldiers and drops the character from the level's army list.
class CharacterDeath : public CharacterFixture {
protected:
    CharacterDeath() {
        engine::Entity& holder = tw.world().createEntity("Level");
        level = &holder.addComponent<LevelManager>();
        engine::Entity& phaseEntity = tw.world().createEntity("Phase");
        phase = &phaseEntity.addComponent<PhaseManager>();
        phase->phaseType = Global::phaseType::PUZZLE;
        // Chosen apart from the number of soldiers a test spawns: one death must bring it to 4.
        phase->armyOnPhase = 5;
        level->currentPhaseManager = phase;
        gm().currentLevelManager = level;
    }
    LevelManager* level = nullptr;
    PhaseManager* phase = nullptr;
};

TEST_F(CharacterDeath, DeathIsHandledOnceOnTheNextStep) {
    Character& s = soldier({1, 2});
    Character& other = soldier({3, 0});
    level->armyList = {&s.entity(), &other.entity()};
    engine::Ref<Character> ref = &s;
    s.StartChasing(false);
    s.GetHurt(5000);
    EXPECT_EQ(s.currentState, Character::State::dead);
    EXPECT_FALSE(s.isDead);  // the handling waits for the next physics step
    EXPECT_EQ(countIn(gm().playerArmyOnScene, s), 1);

    // The character is still there for the later steps of this frame, and handling its death in
    // each of them would lower the count more than once.
    tw.frame(engine::Time::fixedDeltaTime() * 3);  // several steps in one frame
    EXPECT_TRUE(ref.empty());
    EXPECT_EQ(countIn(gm().playerArmyOnScene, other), 1);
    EXPECT_EQ(gm().playerArmyOnScene.size(), 1u);
    EXPECT_EQ(phase->armyOnPhase, 4);
    ASSERT_EQ(level->armyList.size(), 1u);
    EXPECT_EQ(level->armyList[0].get(), &other.entity());
    // The death effect plays where it died, outside the destroyed character.
    bool deathFx = false;
    // The search covers the whole world because the effect has to outlive the character; as its
    // child it would vanish with it.
    for (FlashFx* fx : tw.world().findObjectsOfType<FlashFx>())
        if (fx->entity().name() == "DeadFx") deathFx = engine::Vec2::approxEqual(fx->entity().position().xy(), {1, 2});
    EXPECT_TRUE(deathFx);
    physicsSteps(5);
    EXPECT_EQ(phase->armyOnPhase, 4);
}

TEST_F(CharacterDeath, ASoldierKilledWithACoinBagLosesIt) {
    Character& s = soldier({0, 0});
    Character& other = soldier({3, 0});
    level->armyList = {&s.entity(), &other.entity()};
    s.TakeMoney(50);
    // Taken before the kill, because the soldier that holds the bag is destroyed too.
    engine::Ref<CoinBag> bag = s.coinBag;
    ASSERT_TRUE(bag);
    s.StartChasing(false);
    s.GetHurt(5000);
    physicsSteps(1);
    EXPECT_TRUE(bag.empty());
}

TEST_F(CharacterCombat, ACharacterLeavingTheViewIsDestroyedAndAbsentForTheLists) {
    engine::Entity& cam = tw.world().createEntity("Camera");
    cam.setPosition({0, 0, -10});
    // The view reaches 5 units above and below its centre, so x = 2 is inside it and x = 100 far
    // outside.
    cam.addComponent<engine::Camera>().orthographicSize = 5;
    Character& g = goblin({2, 0});
    Character& s = soldier({0, 0});
    engine::Ref<Character> goblinRef = &g;
    tw.frames(2);
    s.StartChasing(true);
    g.entity().setPosition({100, 0, 0});
    tw.frames(2);
    EXPECT_TRUE(goblinRef.empty());
    ASSERT_EQ(gm().enemyArmyOnScene.size(), 1u);  // no death handling: still listed, but empty
    EXPECT_TRUE(gm().enemyArmyOnScene[0].empty());
    // The search and the check for targets both have to step over the empty entry and not follow
    // it.
    EXPECT_EQ(s.GetNearestEnemy(), nullptr);
    EXPECT_FALSE(s.HasTargetAround());
    physicsSteps(1);
    EXPECT_EQ(s.currentState, Character::State::idle);
}

using CharacterGold = CharacterFixture;

TEST_F(CharacterGold, TakeMoneyHangsOneBagAndASecondTakeAddsNothing) {
    Character& s = soldier({0, 0});
    s.TakeMoney(50);
    ASSERT_TRUE(s.coinBag);
    CoinBag& bag = *s.coinBag;
    EXPECT_TRUE(s.holdingMoney);
    EXPECT_EQ(bag.entity().parent(), &s.entity());
    EXPECT_FLOAT_EQ(bag.entity().localPosition().y, -0.5f);  // the template's placement
    EXPECT_EQ(bag.holdingGold, 50);
    EXPECT_EQ(bag.ownerCharacter.get(), &s);
    EXPECT_EQ(bag.entity().getComponent<engine::DistanceJoint2D>()->connectedBody(), s.rigid.get());

    // The second amount is dropped: neither replacing the 50 nor added to it.
    s.TakeMoney(70);
    EXPECT_EQ(s.coinBag.get(), &bag);
    EXPECT_EQ(bag.holdingGold, 50);
    EXPECT_EQ(s.entity().getComponentsInChildren<CoinBag>().size(), 1u);
}

TEST_F(CharacterGold, LeaveMoneyReleasesTheBagAndWithoutOneChangesNothing) {
    Character& s = soldier({0, 0});
    // Set by hand to show that LeaveMoney returns before touching the flag when there is no bag.
    // The flag does not stop the TakeMoney below from hanging one either; what counts is the bag.
    s.holdingMoney = true;
    s.LeaveMoney();  // no bag
    EXPECT_TRUE(s.holdingMoney);

    s.TakeMoney(50);
    CoinBag& bag = *s.coinBag;
    // Fetched while the bag still hangs, so that the removal of the joint can be observed
    // afterwards.
    const engine::Ref<engine::DistanceJoint2D> joint = bag.entity().getComponent<engine::DistanceJoint2D>();
    ASSERT_TRUE(joint);
    s.LeaveMoney();
    EXPECT_FALSE(s.holdingMoney);
    EXPECT_TRUE(bag.isDisapear);
    // Without gravity the released bag does not drop.
    EXPECT_FLOAT_EQ(bag.rigid->gravityScale(), 0.0f);
    // The bag lets go of its joint at the end of the frame (and, with no gold display in this
    // world, hands its gold in at once and goes as well).
    tw.frame();
    EXPECT_FALSE(joint);
}

}  // namespace
}  // namespace characters_test
