#pragma once

#include "engine/Component.h"

// A chest that gives gold in a puzzle phase. For now only its sizes exist, because the level's
// gold split weighs chests by size; the chest's behaviour comes with the gold pickups.
class RewardChest final : public engine::Component {
    ENGINE_COMPONENT(RewardChest, engine::Component)
public:
    enum class ChestSize { SMALL = 0, MEDIUM = 1, BIG = 2 };
};
