/*
 * Dresses a chest for its size at start and hands its gold to a soldier on touch. onStart builds
 * the per-size tables from the reflected fields and applies one entry; onTriggerEnter gives
 * goldAmount to the character and destroys the chest.
 */
#include "level/RewardChest.h"

#include "characters/Character.h"
#include "platform/engine/Entity.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"

void RewardChest::reflect(engine::Reflect<RewardChest>& r) {
    r.field("size", &RewardChest::size)
        .field("smallChestSprite", &RewardChest::smallChestSprite)
        .field("mediumChestSprite", &RewardChest::mediumChestSprite)
        .field("bigChestSprite", &RewardChest::bigChestSprite)
        .field("smallChestScale", &RewardChest::smallChestScale)
        .field("mediumChestScale", &RewardChest::mediumChestScale)
        .field("bigChestScale", &RewardChest::bigChestScale)
        .field("goldAmount", &RewardChest::goldAmount);
}

// The tables are filled once, so a size, picture or scale changed after this has no effect on the
// chest's look. Without a sprite renderer only the scale is applied.
void RewardChest::onStart() {
    defaultChestSprite = kDefaultChestSpritePath;
    chestSprite = {
        {ChestSize::SMALL, smallChestSprite}, {ChestSize::MEDIUM, mediumChestSprite}, {ChestSize::BIG, bigChestSprite}};
    chestScale = {
        {ChestSize::SMALL, smallChestScale}, {ChestSize::MEDIUM, mediumChestScale}, {ChestSize::BIG, bigChestScale}};

    chestRenderer = entity().getComponent<engine::SpriteRenderer>();
    if (engine::SpriteRenderer* renderer = chestRenderer.get()) {
        const std::string& picture = chestSprite[size];
        renderer->sprite = picture.empty() ? defaultChestSprite : picture;
    }
    const float scale = chestScale[size];
    entity().setLocalScale({scale, scale, scale});
}

void RewardChest::onTriggerEnter(engine::Collider2D& other) {
    engine::Entity& toucher = other.entity();
    if (!toucher.compareTag("Character")) return;
    Character* character = toucher.getComponent<Character>();
    // A soldier already carrying a bag leaves the chest closed for one who has none.
    if (!character || opened || character->holdingMoney) return;
    // Set before the gold is given, so another touch that arrives while the chest is still around
    // is turned away by the test above.
    opened = true;
    character->TakeMoney(goldAmount);
    entity().destroy();
}
