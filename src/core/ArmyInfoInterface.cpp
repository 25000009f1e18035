#include "core/ArmyInfoInterface.h"

#include <cmath>
#include <utility>

#include "core/Global.h"
#include "data/ArmyDataGateway.h"
#include "data/DataGateway.h"
#include "platform/engine/Log.h"

namespace {
// Single precision on purpose: the rules round the float product, and in double 15 × 1.1 lands
// just above 16.5 and would round up instead of to the even 16.
int enhance(int stat) {
    const float factor = 1.0f + Global::ENCHANCE_RATE;
    const float raised = static_cast<float>(stat) * factor;
    return static_cast<int>(std::nearbyint(raised));
}
}  // namespace

ArmyInfoInterface::ArmyInfoInterface(ArmyType aType, std::string typeName, int atk, int def, int hp)
    : name(std::move(typeName)), baseStats(atk, def, hp), type(aType) {}

ArmyStatInterface ArmyInfoInterface::getStatsByLevel(int level, bool enhanced) const {
    ArmyStatInterface stats(level * baseStats.atk, level * baseStats.def, level * baseStats.hp);
    if (!enhanced) return stats;
    // Enhancements are bought attack first, then defence, then health.
    switch (enhancementsOwned(type)) {
        case 3:
            stats.atk = enhance(stats.atk);
            stats.def = enhance(stats.def);
            stats.hp = enhance(stats.hp);
            break;
        case 2:
            stats.atk = enhance(stats.atk);
            stats.def = enhance(stats.def);
            break;
        case 1:
            stats.atk = enhance(stats.atk);
            break;
        default:
            break;
    }
    return stats;
}

int ArmyInfoInterface::enhancementsOwned(ArmyType kind) {
    if (!DataGateway::army) {
        engine::Log::error("Army records are not loaded yet; stats are shown without enhancements");
        return 0;
    }
    return DataGateway::army->getUpgradeInfo(kind).enhanceUpgradeLevel;
}
