/*
 * Appends the characters found at start to enemyList; it adds none later.
 */
#include "level/BattleEnemyHolder.h"

#include "characters/Character.h"

void BattleEnemyHolder::onStart() {
    for (Character* c : entity().getComponentsInChildren<Character>()) enemyList.emplace_back(c);
}
