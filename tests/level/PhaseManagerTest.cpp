/*
 * Drives a level's phases through LevelManager and PhaseManager and checks when one phase gives
 * way to the next. The tests build scenes from JSON text, start the level, then call the phase's
 * arrival and death callbacks by hand instead of letting characters walk or fight. The counts
 * change inside those callbacks, while the switch to the next phase is looked for after at least
 * one frame has run. Further tests cover what a finished phase destroys, how missing scene parts
 * are reported and how the camera travels to a phase.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "hazards/BulletsThower.h"
#include "hazards/SpawnObjectsTrap.h"
#include "level/BattleArea.h"
#include "level/CoinBag.h"
#include "level/LevelFlowFixture.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "puzzle/RopeBridge.h"

using level_test::LevelFlowFixture;

namespace {

class PhaseManagerTest : public LevelFlowFixture {
protected:
    // The phase name is also built into the two spawn refs, such as Phase1/Battle/Army, so it has
    // to match the root entity that holds them. The enemy list gets a comma before each entry but
    // the first: 2 goblins give two quoted names with one comma between, and 0 gives an empty
    // list.
    static std::string battlePhase(const std::string& name, int goblins, float x = 0.0f) {
        std::string enemies;
        for (int i = 0; i < goblins; ++i) enemies += std::string(i ? "," : "") + "\"GoblinSword1\"";
        return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) +
               R"(, 0], "components": [{"type": "PhaseManager", "phaseType": "BATTLE"}],
                   "children": [{"name": "Battle", "components": [{"type": "BattleArea", "enemyToSpawn": [)" + enemies +
               R"(], "armySpawnPos": {"ref": ")" + name + R"(/Battle/Army"}, "enemySpawnPos": {"ref": ")" + name + R"(/Battle/Enemies"}}],
                                 "children": [{"name": "Army", "position": [-3, 0]}, {"name": "Enemies", "position": [3, 0]}]}]})";
    }
    // Looks the phase up by its entity's name. An unknown name records a failure and falls back to
    // the first phase, so the caller still gets a valid reference; that needs at least one
    // PhaseManager in the world.
    PhaseManager& phase(const std::string& name) {
        for (PhaseManager* p : tw.world().findObjectsOfType<PhaseManager>())
            if (p->entity().name() == name) return *p;
        ADD_FAILURE() << "no phase " << name;
        return *tw.world().findObjectsOfType<PhaseManager>().front();
    }
    // With no current phase this gives empty text, so a comparison with a phase name fails cleanly
    // instead of dereferencing null.
    std::string current(LevelManager& lm) { return lm.currentPhaseManager ? lm.currentPhaseManager->entity().name() : ""; }
};

// The goal compares arrivals with the soldiers still alive. Two of three have arrived, then the
// third dies: armyOnPhase drops from 3 to 2 and equals movedCharacter, so a death alone completes
// the phase.
TEST_F(PhaseManagerTest, PuzzleGoalIsMetWhenTheLastSoldierStillOnTheWayDies) {
    setArmy({{ArmyType::Swordman, 3}});
    LevelManager& lm = startLevel(puzzlePhase("Phase1") + "," + puzzlePhase("Phase2"));
    PhaseManager& p1 = phase("Phase1");
    EXPECT_EQ(p1.armyOnPhase, 3);
    p1.OnCharacterReachCheckpoint(character(lm.armyList[0]));
    p1.OnCharacterReachCheckpoint(character(lm.armyList[1]));
    tw.frame();
    EXPECT_EQ(current(lm), "Phase1") << "one soldier is still on the way";
    p1.OnCharacterDead(character(lm.armyList[2]));
    EXPECT_EQ(p1.armyOnPhase, 2);
    EXPECT_EQ(p1.movedCharacter, 2);
    tw.frame();
    EXPECT_EQ(current(lm), "Phase2");
}

// With everybody dead, 0 arrivals equal 0 living soldiers, so comparing the two counts alone would
// pass. The phase must not take that as success, even with three frames to act on it.
TEST_F(PhaseManagerTest, APuzzleWhoseSoldiersAllDiedNeverCompletes) {
    setArmy({{ArmyType::Swordman, 2}});
    LevelManager& lm = startLevel(puzzlePhase("Phase1") + "," + puzzlePhase("Phase2"));
    PhaseManager& p1 = phase("Phase1");
    p1.OnCharacterDead(character(lm.armyList[0]));
    p1.OnCharacterDead(character(lm.armyList[1]));
    tw.frames(3);
    EXPECT_FALSE(p1.completing());
    EXPECT_EQ(current(lm), "Phase1");
}

// The army is a single soldier, so if the goblin were counted as an arrival, the goal of one would
// be met and Phase2 would start.
TEST_F(PhaseManagerTest, EnemiesOfAnArrivalAreNotCounted) {
    setArmy({{ArmyType::Swordman, 1}});
    LevelManager& lm = startLevel(puzzlePhase("Phase1") + "," + puzzlePhase("Phase2"));
    Character& goblin = *tw.world().instantiate(gm().getArmyPrefab(ArmyType::GoblinEnemy, 1))->getComponent<Character>();
    phase("Phase1").OnCharacterReachCheckpoint(goblin);
    EXPECT_EQ(phase("Phase1").movedCharacter, 0);
    tw.frame();
    EXPECT_EQ(current(lm), "Phase1");
}

TEST_F(PhaseManagerTest, BattleGoalIsMetOnTheFourthEnemysDeathAndNeverBySoldiersDeaths) {
    setArmy({{ArmyType::Swordman, 2}});
    LevelManager& lm = startLevel(camera() + "," + battlePhase("Phase1", 4) + "," + puzzlePhase("Phase2"));
    PhaseManager& p1 = phase("Phase1");
    // These are assertions because the lines below dereference battle and index enemyList up to 3.
    ASSERT_TRUE(p1.battle);
    ASSERT_EQ(p1.battle->enemyList.size(), 4u);
    EXPECT_EQ(p1.enemyOnPhase, 4);
    EXPECT_EQ(p1.armyOnPhase, 2);
    // One soldier and three goblins make four deaths in all, as many as there were enemies. A
    // counter that mixed the two sides would finish the battle here.
    p1.OnCharacterDead(character(lm.armyList[0]));
    for (int i = 0; i < 3; ++i) p1.OnCharacterDead(character(p1.battle->enemyList[i]));
    tw.frame();
    EXPECT_EQ(current(lm), "Phase1");
    p1.OnCharacterDead(character(p1.battle->enemyList[3]));
    tw.frame();
    EXPECT_EQ(current(lm), "Phase2") << "a battle completes without waiting for any bag";
    // The music is left to settle before it is read, because the track is checked for its final
    // state after the phase change.
    settleMusic();
    EXPECT_EQ(playingMusic(), "travel");
}

// Count changes after the goal was met must not complete the phase a second time: each completion
// starts the next phase, so a second one would skip a phase.
struct LateChange {
    // Becomes the suffix of the generated test name, so it may hold only letters, digits and
    // underscores and must differ between cases.
    const char* name;
    bool battle;
};

class PhaseCompletesOnceTest : public PhaseManagerTest, public ::testing::WithParamInterface<LateChange> {};

// Three phases are needed to make a skipped one visible: with only two, a second completion would
// have no further phase to start.
TEST_P(PhaseCompletesOnceTest, LaterCountChangesDoNotCompleteItAgain) {
    const LateChange& c = GetParam();
    setArmy({{ArmyType::Swordman, 2}});
    const std::string first = c.battle ? battlePhase("Phase1", 1) : puzzlePhase("Phase1");
    LevelManager& lm = startLevel(first + "," + puzzlePhase("Phase2") + "," + puzzlePhase("Phase3"));
    PhaseManager& p1 = phase("Phase1");
    if (c.battle) {
        Character& goblin = character(p1.battle->enemyList[0]);
        // No frame runs between meeting the goal and the late changes, so they reach the phase
        // before the level has had a frame to move on.
        p1.OnCharacterDead(goblin);
        p1.OnCharacterDead(goblin);             // an enemy death after the count reached 0
        p1.OnCharacterDead(character(lm.armyList[0]));
    } else {
        p1.OnCharacterReachCheckpoint(character(lm.armyList[0]));
        p1.OnCharacterReachCheckpoint(character(lm.armyList[1]));
        p1.OnCharacterDead(character(lm.armyList[1]));  // a death after the last arrival
        // Ending the phase directly, on top of the met goal, must not advance the level again
        // either.
        p1.OnPhaseEnd();
    }
    tw.frames(3);
    EXPECT_EQ(current(lm), "Phase2");
    // phaseList holds the phases still waiting. With Phase2 current only Phase3 is left, hence 1;
    // a second completion would have taken that one too.
    EXPECT_EQ(lm.phaseList.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Phases, PhaseCompletesOnceTest,
                         ::testing::Values(LateChange{"Puzzle", false}, LateChange{"Battle", true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhaseManagerTest, ThePuzzleWaitsForEveryBagHandedInAtTheCheckpoint) {
    setArmy({{ArmyType::Swordman, 2}});
    LevelManager& lm = startLevel(puzzlePhase("Phase1") + "," + puzzlePhase("Phase2"));
    PhaseManager& p1 = phase("Phase1");
    engine::Entity& bagEntity = tw.world().createEntity("Bag");
    CoinBag& bag = bagEntity.addComponent<CoinBag>();
    Character& carrier = character(lm.armyList[1]);
    // The flag and the bag pointer are set by hand, to put the soldier in the state of one who has
    // picked up money on the way.
    carrier.holdingMoney = true;
    carrier.coinBag = &bag;

    p1.OnCharacterReachCheckpoint(character(lm.armyList[0]));
    // Both soldiers have now arrived, so the bag in pickedCoinbag is the one thing that can still
    // hold the phase back.
    p1.OnCharacterReachCheckpoint(carrier);
    ASSERT_EQ(p1.pickedCoinbag.size(), 1u);
    EXPECT_EQ(lm.chestPicked, 1u) << "the carrier left its money and was counted";
    tw.frames(5);
    EXPECT_EQ(current(lm), "Phase1") << "the bag has not reached the gold display";
    p1.pickedCoinbag.clear();  // what the bag does on arrival
    tw.frames(2);
    EXPECT_EQ(current(lm), "Phase2");
}

// A phase's end clears its own active hazards and what they released (a turret's shot in flight,
// the goblins of a spawn trap, both standing outside the phase's tree), and nothing of the phase
// still to come: its hazards must be there when it plays.
TEST_F(PhaseManagerTest, CompletionDestroysTheRopeAndOnlyThisPhasesActiveTraps) {
    setArmy({{ArmyType::Swordman, 1}});
    // The hazards text follows the rope after a comma, so it must hold at least one child object.
    // The rope is there because a puzzle phase reports an error without one.
    const auto withHazards = [](const std::string& name, float x, const std::string& hazards) {
        return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) +
               R"(, 0], "components": [{"type": "PhaseManager", "phaseType": "PUZZLE"}],
                   "children": [{"name": "Rope", "components": [{"type": "RopeBridge"}]},)" +
               hazards + "]}";
    };
    // Each entry tests one rule: a plain active trap, an inactive one, an untagged object, a trap
    // nested under an untagged parent, and two hazards that release objects into the world.
    const std::string hazards = R"({"name": "Spikes", "tag": "Trap"},
        {"name": "Saw", "tag": "Trap", "active": false}, {"name": "Cliff"},
        {"name": "Rocks", "children": [{"name": "Hidden Spikes", "tag": "Trap"}]},
        {"template": "Prefabs/Hazards/Turret", "name": "Turret", "position": [0, 5], "rotation": -90,
         "components": [{"type": "BulletsThower", "delayTime": 100}]},
        {"template": "Prefabs/Hazards/SpawnTrap", "name": "Hatch", "position": [3, -1]})";
    LevelManager& lm = startLevel(withHazards("Phase1", 0, hazards) + "," + withHazards("Phase2", 24, hazards) +
                                  R"(,{"name": "Ground"})");
    engine::Scene& scene = tw.world().activeScene();
    engine::Entity& phase1 = *scene.findRoot("Phase1");
    engine::Entity& phase2 = *scene.findRoot("Phase2");
    tw.frame();
    // These refs turn false once their entity is destroyed. They are kept apart from the turret
    // and the hatch, which are destroyed with the phase and could not be asked afterwards.
    struct Released {
        engine::Ref<engine::Entity> shot;
        std::vector<engine::Ref<engine::Entity>> goblins;
    };
    // Fires the turret and opens the hatch by direct calls, so the test does not depend on their
    // timing. The newest shot is the last in firedBullets.
    const auto release = [&](engine::Entity& phase) {
        Released r;
        BulletsThower& turret = *phase.findChild("Turret")->getComponent<BulletsThower>();
        turret.ShootBullet();
        r.shot = turret.firedBullets.back();
        SpawnObjectsTrap& hatch = *phase.findChild("Hatch")->getComponent<SpawnObjectsTrap>();
        hatch.ActiveTrap();
        r.goblins = hatch.spawnedObjects;
        EXPECT_TRUE(r.shot && r.shot->parent() == nullptr) << "the shot flies outside the phase";
        EXPECT_FALSE(r.goblins.empty());
        return r;
    };
    const Released fromPhase1 = release(phase1);
    // Phase2's hazards release their objects before Phase1 ends as well, so a cleanup that swept
    // the whole scene would be caught destroying them.
    const Released fromPhase2 = release(phase2);

    PhaseManager& p1 = phase("Phase1");
    // Taken while the rope exists, since the ref has to outlive the phase's end to show that the
    // rope is gone.
    engine::Ref<engine::Entity> rope = &p1.rope->entity();
    // The army is one soldier, so this single arrival meets the goal.
    p1.OnCharacterReachCheckpoint(character(lm.armyList[0]));
    tw.frames(2);
    ASSERT_EQ(current(lm), "Phase2");
    EXPECT_FALSE(rope);
    for (const char* gone : {"Spikes", "Rocks/Hidden Spikes", "Turret", "Hatch"})
        EXPECT_EQ(phase1.findChild(gone), nullptr) << gone << ": the phase's hazards go with it";
    EXPECT_FALSE(fromPhase1.shot) << "and the shot its turret fired";
    for (const auto& g : fromPhase1.goblins) EXPECT_FALSE(g) << "and the goblins its hatch let out";
    EXPECT_NE(phase1.findChild("Saw"), nullptr) << "only active traps go";
    EXPECT_NE(phase1.findChild("Cliff"), nullptr);
    EXPECT_NE(phase1.findChild("Rocks"), nullptr);
    EXPECT_NE(scene.findRoot("Ground"), nullptr);
    EXPECT_NE(scene.findRoot("Phase1"), nullptr) << "the phase itself stays";

    for (const char* kept : {"Spikes", "Rocks/Hidden Spikes", "Turret", "Hatch", "Saw"})
        EXPECT_NE(phase2.findChild(kept), nullptr) << kept << ": the next phase keeps its hazards";
    EXPECT_TRUE(fromPhase2.shot);
    for (const auto& g : fromPhase2.goblins) EXPECT_TRUE(g);

    // The same soldier finishes the last phase, which brings victory. The hazards spared before
    // must go now, which shows they were kept for their own phase's end and not simply missed.
    phase("Phase2").OnCharacterReachCheckpoint(character(lm.armyList[0]));
    tw.frames(2);
    EXPECT_TRUE(lm.victory);
    EXPECT_EQ(phase2.findChild("Spikes"), nullptr) << "its own end clears them";
    EXPECT_FALSE(fromPhase2.shot);
}

TEST_F(PhaseManagerTest, AMissingRopeOrBattleAreaIsReportedAndTheSearchRunsOnce) {
    setArmy({{ArmyType::Swordman, 1}});
    // Capturing has to begin before startLevel, because the missing rope is logged while the level
    // starts.
    engine::LogCapture log;
    startLevel(R"({"name": "Phase1", "components": [{"type": "PhaseManager", "phaseType": "PUZZLE"}]},
                  {"name": "Phase2", "components": [{"type": "PhaseManager", "phaseType": "BATTLE"}]})");
    EXPECT_EQ(log.count(engine::LogLevel::Error, "Rope not found!!!"), 1);
    PhaseManager& p1 = phase("Phase1");
    EXPECT_FALSE(p1.onSceneChanging) << "a phase without its rope cannot run";
    // A repeated call must not search and report again, so the count stays at 1.
    p1.InitFirstTime();
    EXPECT_EQ(log.count(engine::LogLevel::Error, "Rope not found!!!"), 1);
    // This phase is of the BATTLE type and has no BattleArea below it. After the direct call, its
    // error must stand in the log exactly once.
    phase("Phase2").InitFirstTime();
    EXPECT_EQ(log.count(engine::LogLevel::Error, "Battle area not found!!!"), 1);
}

struct CameraCase {
    // The camera's z at the start. The travel ends at z -10, so any other value adds a depth part
    // to the distance.
    float startDepth;
};

class PhaseCameraTest : public PhaseManagerTest, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(PhaseCameraTest, TheCameraTravelsToThePhaseAtItsSpeedAndStopsAtDepthMinusTen) {
    setArmy({{ArmyType::Swordman, 1}});
    const float z0 = GetParam().startDepth;
    startLevel(R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, )" + std::to_string(z0) +
               R"(], "components": [{"type": "Camera"}]},)" + puzzlePhase("Phase1", 30));
    engine::Entity& cam = engine::Camera::main()->entity();
    // The path is a straight line in x and z. From z -10 it is 30 units and takes 1.5 s at speed
    // 20; from z -3 it is sqrt(900 + 49), about 30.8 units, and takes about 1.54 s.
    const float distance = std::sqrt(30.0f * 30.0f + (z0 + 10.0f) * (z0 + 10.0f));
    const double seconds = distance / 20.0;
    // At 0.1 s before arrival 2 units of path remain, which puts x near 28, below the limit of 29.
    tw.runSeconds(seconds - 0.1);
    EXPECT_LT(cam.position().x, 30.0f - 1.0f) << "not there before its time";
    EXPECT_TRUE(phase("Phase1").onSceneChanging);
    // Two frames beyond the computed time absorb rounding to whole frames. The position must then
    // match the target almost to the last bit, so an overshoot or a near miss fails.
    tw.runSeconds(0.1 + 2 * testing_support::TestWorld::kFrame);
    EXPECT_FLOAT_EQ(cam.position().x, 30.0f);
    EXPECT_FLOAT_EQ(cam.position().y, 0.0f);
    EXPECT_FLOAT_EQ(cam.position().z, -10.0f);
    EXPECT_FALSE(phase("Phase1").onSceneChanging) << "the travel ends by itself on arrival";
    // Half a second more at that speed would carry the camera 10 units past the phase if the
    // travel had not ended.
    tw.runSeconds(0.5);
    EXPECT_FLOAT_EQ(cam.position().x, 30.0f) << "and the camera stays";
}

INSTANTIATE_TEST_SUITE_P(Depths, PhaseCameraTest, ::testing::Values(CameraCase{-10.0f}, CameraCase{-3.0f}));

}  // namespace
