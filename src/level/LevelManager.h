#pragma once

#include <cstdint>
#include <vector>

#include "core/ArmyType.h"
#include "engine/Entity.h"
#include "engine/Ref.h"

class Character;
class PhaseManager;

// Runs one level scene from its first frame to victory or defeat. The game manager creates one
// for every level scene that loads and calls InitFirstTime at once: it fits the camera, spawns the
// saved army, orders the scene's phases and runs them one after another, shares the chest gold
// out, and ends the level when the last phase completes or the last soldier dies.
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
    // The frame on which the level was set up: the outcome line counts the frames from there.
    std::uint64_t startFrame = 0;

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
    void reportOutcome(bool isVictory);
};
