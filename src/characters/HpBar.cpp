#include "characters/HpBar.h"

#include <algorithm>

#include "characters/Character.h"
#include "platform/render/SpriteRenderer.h"

void HpBar::onStart() {
    findParts();
    SetHpColorByOwnerFaction();
}

void HpBar::findParts() {
    if (!ownerCharacter) ownerCharacter = entity().getComponentInParent<Character>();
    if (!bar) bar = entity().findChild("bar");
}

void HpBar::SetHpColorByOwnerFaction() {
    findParts();
    Character* owner = ownerCharacter.get();
    engine::Entity* barEntity = bar.get();
    if (!owner || !barEntity) return;
    const engine::Color colour = owner->selfFaction == GameManager::Faction::EnemyArmy ? owner->enemyArmyHpbarColor
                                                                                        : owner->playerArmyHpbarColor;
    if (engine::SpriteRenderer* sprite = barEntity->getComponentInChildren<engine::SpriteRenderer>(true))
        sprite->color = colour;
}

void HpBar::UpdateHealthBar(int currentHP, int maxHP) {
    findParts();
    engine::Entity* barEntity = bar.get();
    if (!barEntity) return;
    // A killing hit can take the health below zero; the bar then shows empty instead of a bar
    // mirrored to the other side, and a character without health shows empty too.
    const float share = maxHP > 0 ? std::max(0.0f, static_cast<float>(currentHP) / static_cast<float>(maxHP)) : 0.0f;
    barEntity->setLocalScale({share, 1.0f, 1.0f});
}
