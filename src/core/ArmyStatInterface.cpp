/*
 * Stores the three numbers and picks one by enhancement type, with health as the answer for
 * everything but Def and Atk.
 */
#include "core/ArmyStatInterface.h"

ArmyStatInterface::ArmyStatInterface(int attack, int defend, int health) : atk(attack), def(defend), hp(health) {}

int ArmyStatInterface::getValueOfType(EnhanceUpgradeType enhanceType) const {
    switch (enhanceType) {
        case EnhanceUpgradeType::Def:
            return def;
        case EnhanceUpgradeType::Atk:
            return atk;
        default:
            return hp;
    }
}
