#pragma once

#include <cstdint>
#include <vector>

#include "core/ArmyType.h"
#include "platform/engine/Entity.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

class Character;
class PhaseManager;

// Runs one level scene from its first frame to victory or defeat. The game manager creates one
// for every level scene that loads and calls InitFirstTime at once: it fits the camera, spawns the
// saved army, orders the scene's phases and runs them one after another, shares the chest gold
// out, and ends the level when the last phase completes or the last soldier dies.
//
// A level ends once. When the last soldier and the last goblin fall in the same physics step, the
// first of the two outcomes to be reached stands and the other is ignored: a defeat first holds
// back the phase completion that the goblin's death brings (no next phase, no victory, nothing
// saved), a victory first makes the soldier's death announce nothing. Only the revive reward
// reopens a lost level; a phase completion held back meanwhile then goes ahead.
class LevelManager final : public engine::Component {
    ENGINE_COMPONENT(LevelManager, engine::Component)
public:
    // Phases not yet started, in the order they will run.
    std::vector<engine::Ref<PhaseManager>> phaseList;
    // The player's soldiers alive in this level, in spawn order. An entry whose entity was
    // destroyed (soldiers are removed when they leave the view) reads empty and is skipped.
    std::vector<engine::Ref<engine::Entity>> armyList;
    engine::Ref<PhaseManager> currentPhaseManager;
    engine::Ref<engine::Entity> soldierHolder;
    int currentLevelIndex = 0;
    unsigned int chestLoaded = 0;
    unsigned int chestPicked = 0;
    bool inited = false;
    bool victory = false;
    // The soldiers the level was set up with, for the level's result.
    int armyAtStart = 0;
    // The frame on which the level was set up: the outcome line counts the frames from there.
    std::uint64_t startFrame = 0;

    // Raised once when the level ends: true for a victory, false for a defeat (again after a
    // revived army is lost once more).
    engine::Event<bool> levelEnded;
    // Whether the level has ended and not been reopened by the revive reward.
    bool ended() const { return ended_; }

    void InitFirstTime();
    void SpawnArmyFromData();
    void SpawnAndAddSoldier(ArmyType type, int soldierLevel, int soldierAmount);
    void MoveToNextPhase();
    void GenerateChestGold();
    void OnCharacterDead(Character& soldier);
    void OnVictory();
    void OnLose();
    void SpawnSoldierToBattle(ArmyType type, int soldierLevel);

private:
    // One entity of the level's soldier template, initialised and appended to armyList.
    engine::Entity* spawnSoldier(ArmyType type, int soldierLevel);

    bool ended_ = false;
    // A phase completed after the level was lost; it moves on if the revive reward reopens it.
    bool heldPhaseCompletion_ = false;
    void reportOutcome(bool isVictory);
    // What the player achieved in the level won, kept in the profile for the level select.
    void recordResult();
};
