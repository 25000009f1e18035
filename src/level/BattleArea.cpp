#include "level/BattleArea.h"

#include <algorithm>

#include "characters/Character.h"
#include "core/ArmyWeaponType.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "platform/engine/World.h"

namespace {

// Gives half the height of the character's origin above its foot: an origin at y 2 and a foot at
// 1.2 give 0.4. Without a foot child there is no lift.
float footLift(const engine::Entity& character) {
    const engine::Entity* foot = character.findChild("FootPosition");
    if (!foot) return 0.0f;
    return 0.5f * (character.position().y - foot->position().y);
}

// Returns a copy, so a loop over it is not upset by changes to the level's own list; without a
// current level it is empty.
std::vector<engine::Ref<engine::Entity>> levelArmy() {
    const engine::Ref<LevelManager>& level = GameManager::Instance().currentLevelManager;
    if (!level) return {};
    return level->armyList;
}

}  // namespace

void BattleArea::reflect(engine::Reflect<BattleArea>& r) {
    r.field("enemyToSpawn", &BattleArea::enemyToSpawn)
        .field("maxDeployHeight", &BattleArea::maxDeployHeight)
        .field("maxRowDeployNumber", &BattleArea::maxRowDeployNumber)
        .field("nextColunmDistance", &BattleArea::nextColunmDistance)
        .field("armySpawnPos", &BattleArea::armySpawnPos)
        .field("enemySpawnPos", &BattleArea::enemySpawnPos);
}

void BattleArea::OnPhaseStart() {
    SpawnEnemy();
    buildCharacterList();
}

void BattleArea::SpawnEnemy() {
    for (std::size_t i = 0; i < enemyToSpawn.size(); ++i) {
        const Global::Enemy entry = enemyToSpawn[i];
        engine::Entity* enemy = SpawnAndAddAnEnemy(Global::EnemyEnumToType(entry), Global::EnemyEnumToLevel(entry));
        // Placed only after InitData has run, as getSlotPos reads the character's type and
        // faction. The index is that of the list entry, so an entry that yields no entity leaves
        // its slot empty.
        if (enemy) enemy->setPosition(getSlotPos(*enemy, static_cast<int>(i)));
    }
}

engine::Entity* BattleArea::SpawnAndAddAnEnemy(ArmyType type, int soldierLevel) {
    const engine::TemplatePtr prefab = GameManager::Instance().getArmyPrefab(type, soldierLevel);
    engine::Entity* enemy = engine::World::current().instantiate(prefab);
    if (!enemy) return nullptr;
    enemy->setName("Enemy");
    if (Character* character = enemy->getComponent<Character>()) character->InitData(type, soldierLevel);
    enemyList.emplace_back(enemy);
    return enemy;
}

// Each kind counts from 0 on its own, and soldiers of other types are not placed.
void BattleArea::buildCharacterList() {
    int swordmen = 0;
    int archers = 0;
    for (const auto& soldier : levelArmy()) {
        if (!soldier) continue;
        const Character* character = soldier->getComponent<Character>();
        if (!character) continue;
        if (character->type == ArmyType::Swordman)
            AddSoldier(*soldier, swordmen++, true);
        else if (character->type == ArmyType::Archer)
            AddSoldier(*soldier, archers++, true);
    }
}

engine::Vec3 BattleArea::getSlotPos(engine::Entity& character, int index) {
    const int perColumn = std::max(1, maxRowDeployNumber);
    int column = 0;
    int row = index;
    while (row >= perColumn) {
        row -= perColumn;
        ++column;
    }
    const Character* c = character.getComponent<Character>();
    const bool enemy = c && c->selfFaction == GameManager::Faction::EnemyArmy;
    const float side = enemy ? 1.0f : -1.0f;
    const engine::Ref<engine::Entity>& anchorEntity = enemy ? enemySpawnPos : armySpawnPos;
    const engine::Vec3 anchor = anchorEntity ? anchorEntity->position() : entity().position();
    const ArmyType kind = c ? c->type : ArmyType::unknown;
    const bool melee = std::find(ArmyWeaponType::melee.begin(), ArmyWeaponType::melee.end(), kind) !=
                       ArmyWeaponType::melee.end();
    const float offset = melee ? nextColunmDistance : -nextColunmDistance;
    const float rowStep = maxDeployHeight / static_cast<float>(perColumn);
    // The rows of a column are closer together than a figure is tall: straight above each other
    // a line of goblins reads as one figure. Every other row stands a step further back, so each
    // one shows (a fixed offset: the same battle every time).
    const float stagger = enemy && row % 2 == 1 ? side * kEnemyRowStagger : 0.0f;
    return {anchor.x - side * nextColunmDistance * static_cast<float>(column) + offset + stagger,
            anchor.y - rowStep * static_cast<float>(row) + footLift(character), anchor.z};
}

void BattleArea::AddSoldier(engine::Entity& character, int index, bool blink) {
    Character* c = character.getComponent<Character>();
    if (c && c->isDead) return;
    const engine::Vec3 slot = getSlotPos(character, index);
    character.setParent(&entity(), true);
    // Set down ahead of the camera, which may still be travelling here: the soldier has not left
    // the view, it has not entered it yet.
    character.restartViewCheck();
    if (blink) {
        character.setPosition(slot);
        // A survivor of the last battle may still be chasing; in the new formation it waits, idle
        // and out of harm's way, until the fight is started.
        if (c) c->StartIdle();
    } else if (c) {
        c->MoveToTarget(slot);
    }
    if (c) c->reachCheckpoint = false;
}

void BattleArea::StartFight() {
    for (const auto& soldier : levelArmy()) {
        if (!soldier) continue;
        if (Character* c = soldier->getComponent<Character>()) c->StartChasing(true);
    }
    // Iterates over a copy, so enemyList may change during the calls without invalidating the
    // loop.
    const std::vector<engine::Ref<engine::Entity>> enemies = enemyList;
    for (const auto& enemy : enemies) {
        if (!enemy) continue;
        if (Character* c = enemy->getComponent<Character>()) c->StartChasing(true);
    }
}
