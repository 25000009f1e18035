#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "characters/Bullets.h"
#include "characters/Character.h"
#include "data/DataGateway.h"
#include "hazards/BladeTrap.h"
#include "hazards/BulletsThower.h"
#include "hazards/LaserTrap.h"
#include "hazards/MoveAlongPath.h"
#include "hazards/Rotate.h"
#include "hazards/SpawnObjectsTrap.h"
#include "hazards/Trap.h"
#include "level/CheckpointManager.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "level/PhaseManager.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "puzzle/RopeBridge.h"
#include "support/TestWorld.h"

using testing_support::TestWorld;

namespace {

const std::string kLevel = std::string(HOOKBRIDGE_FIXTURES_DIR) + "/hazards/HazardLevel.json";

struct Fate {
    bool departed = false;
    bool diedOnTheRope = false;
    bool arrived = false;
};

// A full army of five holds the finger down over the hazard level's rope (already lying on the
// checkpoint) and walks into every kind of hazard. Who survives depends on the hazards' timing;
// whatever happens, each soldier either arrives or dies on the way and every death is counted.
TEST(HazardLevelTest, SoldiersCrossingPastEveryHazardEitherArriveOrDieOnTheWay) {
    TestWorld tw;
    tw.world().scenes().loadScene("MainMenu");
    tw.frames(2);
    DataGateway::army->trainArmy(ArmyType::Swordman, 3);
    GameManager::Instance().LoadScene(kLevel);
    tw.frames(3);
    LevelManager& level = *GameManager::Instance().currentLevelManager;
    ASSERT_EQ(level.armyList.size(), 5u);
    PhaseManager& phase = *level.currentPhaseManager;
    RopeBridge& rope = *phase.rope;
    ASSERT_TRUE(rope.isReadyToMove());

    engine::World& world = tw.world();
    EXPECT_FALSE(world.findObjectsOfType<Trap>().empty());
    EXPECT_FALSE(world.findObjectsOfType<LaserTrap>().empty());
    EXPECT_FALSE(world.findObjectsOfType<BladeTrap>().empty());
    EXPECT_FALSE(world.findObjectsOfType<SpawnObjectsTrap>().empty());
    EXPECT_FALSE(world.findObjectsOfType<BulletsThower>().empty());
    EXPECT_FALSE(world.findObjectsOfType<Rotate>().empty());
    std::set<MoveAlongPath::PathType> pathTypes;
    for (const MoveAlongPath* mover : world.findObjectsOfType<MoveAlongPath>()) pathTypes.insert(mover->pathType);
    EXPECT_EQ(pathTypes.size(), 3u) << "a line, an arch and a circle";

    std::map<engine::Entity*, Fate> fates;
    std::map<engine::Entity*, engine::Ref<Character>> soldiers;
    for (const auto& s : level.armyList) soldiers[s.get()] = s->getComponent<Character>();

    engine::Input::injectPointerDown(engine::Camera::main()->worldToScreen({0.0f, -3.0f, 0.0f}));
    bool over = false;
    for (int frame = 0; frame < 60 * 40 && !over; ++frame) {
        tw.frame();
        for (auto& [e, ref] : soldiers) {
            Fate& fate = fates[e];
            Character* c = ref.get();
            if (c && c->ropeUsed) fate.departed = true;
            if (c && c->reachCheckpoint) fate.arrived = true;
            if (fate.departed && !fate.arrived && (!c || c->isDead)) fate.diedOnTheRope = true;
        }
        over = level.victory || phase.completing() || level.armyList.empty() ||
               std::all_of(soldiers.begin(), soldiers.end(), [](const auto& s) { return !s.second; });
    }
    engine::Input::injectPointerUp();
    ASSERT_TRUE(over) << "the crossing ends, won or lost";

    int died = 0, arrived = 0;
    for (const auto& [e, fate] : fates) {
        EXPECT_TRUE(fate.departed) << "every soldier set off while the finger was held";
        EXPECT_NE(fate.diedOnTheRope, fate.arrived) << "each soldier either arrived or died on the way";
        died += fate.diedOnTheRope ? 1 : 0;
        arrived += fate.arrived ? 1 : 0;
    }
    EXPECT_GT(died, 0) << "the hazards are deadly";
    EXPECT_EQ(rope.currentUser(), 0) << "the dead let go of the rope";
    EXPECT_EQ(phase.armyOnPhase, arrived) << "every death reached the phase";
    if (arrived > 0) {
        EXPECT_TRUE(phase.completing()) << "the survivors' arrival completes the phase";
    } else {
        EXPECT_TRUE(level.armyList.empty()) << "the last death on the rope loses the level";
        EXPECT_FALSE(phase.completing());
    }
    for (const auto& goblin : GameManager::Instance().enemyArmyOnScene) {
        if (!goblin) continue;
        EXPECT_EQ(goblin->_currentHp, goblin->hp) << "hazards never hurt the goblins";
    }
}

// Two puzzle phases, the spikes in the second: the first phase's end leaves them in place, and the
// soldiers crossing the second walk into them and are hurt (one hit costs 1000 minus defence, so
// level-1 soldiers live on and win the level).
TEST(HazardLevelTest, AHazardOfTheSecondPhaseIsThereAndHurtsWhenThatPhasePlays) {
    TestWorld tw;
    tw.world().scenes().loadScene("MainMenu");
    tw.frames(2);
    GameManager::Instance().LoadScene(std::string(HOOKBRIDGE_FIXTURES_DIR) + "/hazards/TwoPhaseHazards.json");
    tw.frames(3);
    LevelManager& level = *GameManager::Instance().currentLevelManager;
    ASSERT_EQ(level.currentPhaseManager->entity().name(), "Phase 1");
    engine::Entity* phase2 = tw.world().activeScene().findRoot("Phase 2");
    ASSERT_NE(phase2, nullptr);
    const engine::Ref<engine::Entity> spikes = phase2->findChild("Spikes");
    ASSERT_TRUE(spikes);
    std::vector<engine::Ref<Character>> soldiers;
    for (const auto& s : level.armyList) soldiers.emplace_back(s->getComponent<Character>());
    ASSERT_EQ(soldiers.size(), 2u) << "a new player's army";

    // The finger held away from the hooks (both lie on their checkpoints) sends the soldiers over
    // the first rope and, once the camera is on the second phase, over the second.
    engine::Input::injectPointerDown(engine::Camera::main()->worldToScreen({0.0f, -3.0f, 0.0f}));
    bool secondStarted = false, spikesAtItsStart = false;
    for (int frame = 0; frame < 60 * 60 && !level.victory && !level.armyList.empty(); ++frame) {
        tw.frame();
        if (!secondStarted && level.currentPhaseManager && level.currentPhaseManager->entity().name() == "Phase 2") {
            secondStarted = true;
            spikesAtItsStart = !spikes.empty();
        }
        for (const auto& c : soldiers) {
            if (!secondStarted && c) {
                EXPECT_EQ(c->_currentHp, c->hp) << "nothing hurts on the first rope";
            }
        }
    }
    engine::Input::injectPointerUp();
    ASSERT_TRUE(secondStarted) << "the first phase was crossed";
    EXPECT_TRUE(spikesAtItsStart) << "the first phase's end left the second phase's hazard in place";
    EXPECT_TRUE(level.victory);
    for (const auto& c : soldiers) {
        ASSERT_TRUE(c);
        EXPECT_LT(c->_currentHp, c->hp) << "every soldier walked into the spikes";
        EXPECT_GT(c->_currentHp, 0);
    }
}

// The turrets fire for as long as the level runs; a shot that hits nothing must not fly on for
// ever once it is out of sight, with its trigger still live.
TEST(HazardLevelTest, NoProjectileOutlivesItsFlightOutOfTheView) {
    TestWorld tw;
    tw.world().scenes().loadScene("MainMenu");
    tw.frames(2);
    GameManager::Instance().LoadScene(kLevel);
    tw.frames(3);
    ASSERT_FALSE(tw.world().findObjectsOfType<BulletsThower>().empty());

    int seen = 0;
    std::set<const Bullets*> counted;
    for (int second = 1; second <= 30; ++second) {
        tw.runSeconds(1.0);
        for (const Bullets* shot : tw.world().findObjectsOfType<Bullets>()) seen += counted.insert(shot).second ? 1 : 0;
    }
    EXPECT_GT(seen, 0) << "the turrets fired";

    const engine::Bounds view = engine::Camera::main()->viewBounds().expanded(0.5f);
    for (const Bullets* shot : tw.world().findObjectsOfType<Bullets>()) {
        const engine::Vec3 at = shot->entity().position();
        EXPECT_TRUE(view.contains(at.xy())) << "a projectile alive out of view at " << at.x << ", " << at.y;
    }
}

// One play of the hazard level from its load: the finger held down from the third frame on, the
// frame (counted from the load) of every soldier's death, in army order, and the end.
struct Replay {
    std::vector<int> deathFrames;  // -1: did not die
    int arrived = 0;
    bool lost = false;
    bool operator==(const Replay&) const = default;
    friend void PrintTo(const Replay& r, std::ostream* os) {
        *os << "deaths at frames {";
        for (int f : r.deathFrames) *os << ' ' << f;
        *os << " }, " << r.arrived << " arrived" << (r.lost ? ", lost" : "");
    }
};

Replay playHazardLevel(TestWorld& tw) {
    GameManager::Instance().LoadScene(kLevel);
    tw.frame();  // the load happens at the end of this frame
    LevelManager& level = *GameManager::Instance().currentLevelManager;
    PhaseManager& phase = *level.currentPhaseManager;
    std::vector<engine::Ref<Character>> soldiers;
    for (const auto& s : level.armyList) soldiers.emplace_back(s->getComponent<Character>());
    Replay r;
    r.deathFrames.assign(soldiers.size(), -1);
    for (int frame = 1; frame <= 60 * 40; ++frame) {
        if (frame == 3) engine::Input::injectPointerDown(engine::Camera::main()->worldToScreen({0.0f, -3.0f, 0.0f}));
        tw.frame();
        for (std::size_t i = 0; i < soldiers.size(); ++i) {
            const Character* c = soldiers[i].get();
            if (r.deathFrames[i] < 0 && (!c || c->isDead)) r.deathFrames[i] = frame;
        }
        if (phase.completing() || level.armyList.empty()) break;
    }
    engine::Input::injectPointerUp();
    tw.frame();
    for (const auto& s : soldiers)
        if (s && s->reachCheckpoint) ++r.arrived;
    r.lost = level.armyList.empty();
    return r;
}

TEST(HazardLevelTest, TheSameReplayPlaysTheSameAfterAReturnToTheMainMenu) {
    TestWorld tw;
    tw.world().scenes().loadScene("MainMenu");
    tw.frames(2);
    DataGateway::army->trainArmy(ArmyType::Swordman, 3);
    const Replay first = playHazardLevel(tw);
    EXPECT_TRUE(std::any_of(first.deathFrames.begin(), first.deathFrames.end(), [](int f) { return f >= 0; }))
        << "the replay has deaths to compare";

    // Back to the main menu for a while (an odd number of frames, so a leftover of the physics
    // clock would carry over), then the same level with the same input.
    GameManager::Instance().LoadMainMenu();
    tw.frames(37);
    const Replay second = playHazardLevel(tw);
    EXPECT_EQ(second, first);
    for (std::size_t i = 0; i < first.deathFrames.size() && i < second.deathFrames.size(); ++i)
        EXPECT_EQ(second.deathFrames[i], first.deathFrames[i]) << "soldier " << i;
}

// Every place of the checkpoint's line, for a full army of five, lies inside the view with room
// for the soldier standing on it.
TEST(HazardLevelTest, AFullArmyLinesUpAtTheCheckpointInsideTheView) {
    TestWorld tw;
    tw.world().scenes().loadScene("MainMenu");
    tw.frames(2);
    DataGateway::army->trainArmy(ArmyType::Swordman, 3);
    GameManager::Instance().LoadScene(kLevel);
    tw.frames(3);
    LevelManager& level = *GameManager::Instance().currentLevelManager;
    ASSERT_EQ(level.armyList.size(), 5u);
    RopeBridge& rope = *level.currentPhaseManager->rope;
    ASSERT_TRUE(rope.isReadyToMove());
    CheckpointManager* checkpoint = rope.checkpoint.get();
    ASSERT_NE(checkpoint, nullptr);

    const engine::Bounds view = engine::Camera::main()->viewBounds();
    const float halfWidth = 0.4f;  // a soldier's figure, about 0.8 wide
    for (const auto& soldier : level.armyList) {
        const engine::Vec3 slot = checkpoint->getSlotPos(*soldier);
        EXPECT_GT(slot.x - halfWidth, view.min.x) << "slot at x = " << slot.x;
        EXPECT_LT(slot.x + halfWidth, view.max.x) << "slot at x = " << slot.x << " spills past the right edge";
        EXPECT_TRUE(view.contains(slot.xy())) << slot.x << ", " << slot.y;
    }
}

}  // namespace
