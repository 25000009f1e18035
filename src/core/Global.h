#pragma once

#include <map>
#include <string>

#include "core/ArmyType.h"
#include "core/RewardChestSize.h"
#include "platform/engine/Entity.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"

// The game's shared rules: economy and combat constants, reward and chest tables, price formulas,
// the one way gold changes, and one-shot flash effects.
class Global final {
public:
    Global() = delete;

    enum class phaseType { PUZZLE = 0, BATTLE = 1 };
    enum class Enemy { GoblinSword1 = 0, GoblinSword2 = 1, GoblinSword3 = 2, GoblinSword4 = 3 };
    enum class FlashFx { Dead = 0, LaserHit = 1 };

    using GoldChanged = engine::Event<>::Handler;

    static constexpr int baseArmyUpgradePrice = 100;
    static constexpr int baseGoldPrize = 100;
    static constexpr float ENCHANCE_RATE = 0.1f;
    static constexpr int TRAIN_PRICE = 100;
    static constexpr int SLOT_PRICE = 200;
    static constexpr int TrapDamage = 1000;
    static constexpr int LevelToAskReview = 8;
    static constexpr float ReviewDelayTime = 900.0f;

    static const std::map<FlashFx, std::string> FlashFxPath;
    // Level bound to rate: a level takes the rate of the smallest bound not below it.
    static const std::map<int, float> GoldRewardRate;
    static const std::map<int, float> GoldChestRate;
    // A chest's weight when a level's chest gold is shared among its chests.
    static const std::map<RewardChestSize, float> ChestSizeContain;

    // Effect templates already loaded; they are loaded on first use and kept for the whole run.
    static std::map<FlashFx, engine::TemplatePtr> FlashFxCache;
    // Where effects are spawned. It goes with the scene it was made in and is made again on demand.
    static engine::Ref<engine::Entity> FxHolder;
    static engine::Event<> OnGoldChange;

    static int GetUpgradePriceAtLevel(int level);
    static int GetEnchancePrice(int level);
    static int GetRewardGoldAtLevel(int level, bool isChest);

    // The one way gold changes: the profile clamps at 0 and saves, then listeners hear of it.
    static void AdjustGold(int amount);

    static void SpawnFxAt(FlashFx FxEnum, engine::Vec2 spawnPosition);

    static ArmyType EnemyEnumToType(Enemy enemyEnum);
    static int EnemyEnumToLevel(Enemy enemyEnum);

private:
    static engine::TemplatePtr flashFxTemplate(FlashFx fx);
    static engine::Entity& fxHolder();
    static int smallestBoundNotBelow(const std::map<int, float>& table, int level);
};
