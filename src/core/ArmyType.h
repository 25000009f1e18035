#pragma once

#include <string_view>

// The kinds of soldiers and enemies. The numbers are saved in the army files and compared by
// other code, so they never change.
enum class ArmyType { unknown = 0, Swordman = 1, Archer = 2, GoblinEnemy = 3 };

// The enumerator's own name. The army save files are named after it ("armyTrainedSwordman.dat"),
// so it is spelled out here rather than taken from a table filled at run time: a player's files
// must be found even before anything else is registered.
constexpr std::string_view armyTypeName(ArmyType type) {
    switch (type) {
        case ArmyType::unknown:
            return "unknown";
        case ArmyType::Swordman:
            return "Swordman";
        case ArmyType::Archer:
            return "Archer";
        case ArmyType::GoblinEnemy:
            return "GoblinEnemy";
    }
    return "unknown";
}
