/*
 * Turns level numbers into prices and gold rewards, passes gold changes on to the player's saved
 * data, and spawns flash effects in the current world. A reward picks a level bound from a rate
 * table, then scales the base prize by that bound's rate. An effect goes from its path through the
 * template cache to an instance under a shared holder entity. The cache, the holder and the gold
 * event are static, so all callers share them. Gold changes need the player data loaded first, and
 * effects need an existing world.
 */
#include "core/Global.h"

#include <cmath>

#include "data/DataGateway.h"
#include "data/PlayerDataGateway.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/World.h"

const std::map<Global::FlashFx, std::string> Global::FlashFxPath{
    {FlashFx::Dead, "Fx/DeadFx"},
    {FlashFx::LaserHit, "Fx/LaserHitFX"},
};

const std::map<int, float> Global::GoldRewardRate{
    {10, 0.3f}, {20, 0.35f}, {30, 0.35f}, {40, 0.4f}, {50, 0.4f},
};

const std::map<int, float> Global::GoldChestRate{
    {10, 0.2f}, {20, 0.2f}, {30, 0.25f}, {40, 0.25f}, {50, 0.3f},
};

const std::map<RewardChestSize, float> Global::ChestSizeContain{
    {RewardChestSize::SMALL, 1.0f},
    {RewardChestSize::MEDIUM, 1.5f},
    {RewardChestSize::BIG, 2.0f},
};

std::map<Global::FlashFx, engine::TemplatePtr> Global::FlashFxCache;
engine::Ref<engine::Entity> Global::FxHolder;
engine::Event<> Global::OnGoldChange;

int Global::GetUpgradePriceAtLevel(int level) { return level * baseArmyUpgradePrice; }

// The unit is 100 × 0.1 = 10 gold, so level 3 costs 30.
int Global::GetEnchancePrice(int level) {
    const float enhanceUnit = static_cast<float>(baseArmyUpgradePrice) * ENCHANCE_RATE;
    return static_cast<int>(std::nearbyint(static_cast<float>(level) * enhanceUnit));
}

// Level 12 falls under bound 20: 0.35 × 100 gives 35 gold, or 0.2 × 100 gives 20 from the chest
// table.
int Global::GetRewardGoldAtLevel(int level, bool isChest) {
    const std::map<int, float>& table = isChest ? GoldChestRate : GoldRewardRate;
    const float gold = table.at(smallestBoundNotBelow(table, level)) * static_cast<float>(baseGoldPrize);
    return static_cast<int>(std::nearbyint(gold));
}

// Levels past the last bound keep the rate of bound 50.
int Global::smallestBoundNotBelow(const std::map<int, float>& table, int level) {
    // The result is looked up with at(), which throws on a missing key, so each rate table must
    // keep an entry for 50.
    int key = 50;
    for (const auto& [bound, rate] : table)
        if (bound >= level && bound < key) key = bound;
    return key;
}

void Global::AdjustGold(int amount) {
    if (!DataGateway::player) {
        engine::Log::error("Gold cannot change before the saved data is loaded");
        return;
    }
    DataGateway::player->addGold(amount);
    // Raised after the change, so a listener that reads the gold sees the new amount.
    OnGoldChange.raise();
}

void Global::SpawnFxAt(FlashFx FxEnum, engine::Vec2 spawnPosition) {
    if (!engine::World::exists()) {
        engine::Log::error("No world to spawn an effect in");
        return;
    }
    const engine::TemplatePtr fx = flashFxTemplate(FxEnum);
    if (!fx) return;  // the resource loader has already said which path is missing
    engine::World::current().instantiate(fx, engine::Vec3(spawnPosition, 0.0f), 0.0f, &fxHolder());
}

engine::TemplatePtr Global::flashFxTemplate(FlashFx fx) {
    if (const auto cached = FlashFxCache.find(fx); cached != FlashFxCache.end()) return cached->second;
    const auto path = FlashFxPath.find(fx);
    if (path == FlashFxPath.end()) {
        engine::Log::error("No effect template for flash effect " + std::to_string(static_cast<int>(fx)));
        return nullptr;
    }
    engine::TemplatePtr loaded = engine::Resources::loadTemplate(path->second);
    // A path that yields nothing is not cached, so a fixed asset is picked up on the next try.
    if (loaded) FlashFxCache.emplace(fx, loaded);
    return loaded;
}

engine::Entity& Global::fxHolder() {
    // The reference tests false before first use and once the entity is gone, and either way a new
    // holder is made.
    if (!FxHolder) FxHolder = engine::Ref<engine::Entity>(engine::World::current().createEntity("FxHolder"));
    return *FxHolder;
}

ArmyType Global::EnemyEnumToType(Enemy /*enemyEnum*/) { return ArmyType::GoblinEnemy; }

int Global::EnemyEnumToLevel(Enemy enemyEnum) {
    switch (enemyEnum) {
        case Enemy::GoblinSword1:
            return 1;
        case Enemy::GoblinSword2:
            return 2;
        case Enemy::GoblinSword3:
            return 3;
        case Enemy::GoblinSword4:
            return 4;
    }
    // Reached only by a value outside the four enumerators, such as a cast integer, which then
    // counts as level 4.
    engine::Log::error("not found enemy with this level");
    return 4;
}
