#pragma once

// One enhancement of a soldier kind's stats. The number doubles as how many enhancements the kind
// owns at its current level: they are bought in this order, so 2 means attack and defence.
enum class EnhanceUpgradeType { Start = 0, Atk = 1, Def = 2, Hp = 3 };
