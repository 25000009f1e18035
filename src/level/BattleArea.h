#pragma once

#include <vector>

#include "core/ArmyType.h"
#include "core/Global.h"
#include "platform/engine/Entity.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"

// The field of a battle phase: spawns the phase's goblins in formation on their side, lines up the
// living soldiers on the other, and sets everyone chasing when the fight starts.
class BattleArea final : public engine::Component {
    ENGINE_COMPONENT(BattleArea, engine::Component)
public:
    std::vector<Global::Enemy> enemyToSpawn;
    float maxDeployHeight = 3.0f;
    int maxRowDeployNumber = 5;
    float nextColunmDistance = 0.7f;
    // How much further back every other row of goblins stands.
    static constexpr float kEnemyRowStagger = 0.9f;
    // Every enemy spawned here, in spawn order; an enemy destroyed since reads empty.
    std::vector<engine::Ref<engine::Entity>> enemyList;
    engine::Ref<engine::Entity> armySpawnPos;
    engine::Ref<engine::Entity> enemySpawnPos;

    static void reflect(engine::Reflect<BattleArea>& r);

    void OnPhaseStart();
    void SpawnEnemy();
    engine::Entity* SpawnAndAddAnEnemy(ArmyType type, int soldierLevel);
    void buildCharacterList();
    engine::Vec3 getSlotPos(engine::Entity& character, int index);
    void AddSoldier(engine::Entity& character, int index, bool blink);
    void StartFight();
};
