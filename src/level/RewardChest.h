#pragma once

#include "engine/Component.h"
#include "engine/Reflect.h"

// A chest that gives gold in a puzzle phase. For now only its size and gold exist, because the
// level's gold split weighs chests by size and writes each chest's share; the chest's behaviour
// comes with the gold pickups.
class RewardChest final : public engine::Component {
    ENGINE_COMPONENT(RewardChest, engine::Component)
public:
    enum class ChestSize { SMALL = 0, MEDIUM = 1, BIG = 2 };

    ChestSize size = ChestSize::SMALL;
    int goldAmount = 0;

    static void reflect(engine::Reflect<RewardChest>& r) {
        r.field("size", &RewardChest::size).field("goldAmount", &RewardChest::goldAmount);
    }
};
