#include "ui/BattleSpeedControl.h"

#include <string>

#include "core/GameManager.h"
#include "engine/Time.h"
#include "level/LevelManager.h"
#include "level/PhaseManager.h"

void BattleSpeedControl::reflect(engine::Reflect<BattleSpeedControl>& r) {
    r.field("button", &BattleSpeedControl::button)
        .field("label", &BattleSpeedControl::label)
        .field("speeds", &BattleSpeedControl::speeds)
        .message("NextSpeed", &BattleSpeedControl::NextSpeed);
}

bool BattleSpeedControl::battleUnderWay() {
    if (!GameManager::hasInstance()) return false;
    const LevelManager* level = GameManager::Instance().currentLevelManager.get();
    if (!level || level->victory) return false;
    const PhaseManager* phase = level->currentPhaseManager.get();
    return phase && phase->phaseType == Global::phaseType::BATTLE && !phase->completing();
}

int BattleSpeedControl::speed() const { return index_ < speeds.size() && speeds[index_] > 0 ? speeds[index_] : 1; }

void BattleSpeedControl::NextSpeed() {
    if (speeds.empty()) return;
    index_ = (index_ + 1) % speeds.size();
    apply();
}

void BattleSpeedControl::onStart() { apply(); }

void BattleSpeedControl::onFrame() {
    const bool inBattle = battleUnderWay();
    if (button && button->activeSelf() != inBattle) button->setActive(inBattle);
    if (!inBattle) index_ = 0;
    apply();
}

void BattleSpeedControl::onDisable() {
    index_ = 0;
    engine::Time::setSimulationSpeed(1);
}

void BattleSpeedControl::apply() {
    // A pause (time scale 0) shows the interface at its normal pace.
    const bool paused = engine::Time::timeScale() <= 0.0f;
    engine::Time::setSimulationSpeed(paused ? 1 : speed());
    if (label) label->text = "x" + std::to_string(speed());
}
