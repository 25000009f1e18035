#pragma once

// The size of a chest of gold, which weighs its share of a level's chest gold
// (`Global::ChestSizeContain`). The game's constants own the sizes, so that they need not know the
// chest; the chest (level/RewardChest.h) names them `RewardChest::ChestSize`.
enum class RewardChestSize { SMALL = 0, MEDIUM = 1, BIG = 2 };
