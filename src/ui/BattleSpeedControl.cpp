/*
 * Decides each frame whether a battle is being fought, shows or hides the button to match, and
 * sets the engine's simulation speed. A press only moves an index through the speed list; the
 * index, the battle flag and the pause state are turned into one speed in a single place, which
 * also repaints the button. A press relies on the battle flag found by the last frame.
 */
#include "ui/BattleSpeedControl.h"

#include <string>

#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "level/PhaseManager.h"
#include "platform/engine/Time.h"
#include "platform/ui/UIImage.h"

void BattleSpeedControl::reflect(engine::Reflect<BattleSpeedControl>& r) {
    r.field("button", &BattleSpeedControl::button)
        .field("label", &BattleSpeedControl::label)
        .field("speeds", &BattleSpeedControl::speeds)
        .field("normalFace", &BattleSpeedControl::normalFace)
        .field("normalLabel", &BattleSpeedControl::normalLabel)
        .field("fastFace", &BattleSpeedControl::fastFace)
        .field("fastLabel", &BattleSpeedControl::fastLabel)
        .message("NextSpeed", &BattleSpeedControl::NextSpeed);
}

PhaseManager* BattleSpeedControl::battleUnderWay() {
    if (!GameManager::hasInstance()) return nullptr;
    const LevelManager* level = GameManager::Instance().currentLevelManager.get();
    if (!level || level->victory) return nullptr;
    PhaseManager* phase = level->currentPhaseManager.get();
    // A phase that is already completing counts as over, so the button goes and the speed drops to
    // x1 on the next frame.
    return phase && phase->phaseType == Global::phaseType::BATTLE && !phase->completing() ? phase : nullptr;
}

// An index past the list, or an entry of zero or less, falls back to 1.
int BattleSpeedControl::speed() const { return index_ < speeds.size() && speeds[index_] > 0 ? speeds[index_] : 1; }

void BattleSpeedControl::NextSpeed() {
    if (speeds.empty()) return;
    // With three speeds the index runs 0, 1, 2 and then (2 + 1) % 3 = 0; the empty check above
    // prevents a modulo by zero.
    index_ = (index_ + 1) % speeds.size();
    apply();
}

void BattleSpeedControl::onStart() { apply(); }

void BattleSpeedControl::onFrame() {
    // The speed chosen is the player's for the whole level, battle after battle and after a
    // revive; a level (a new one, or the same one again) starts at x1.
    LevelManager* level = GameManager::hasInstance() ? GameManager::Instance().currentLevelManager.get() : nullptr;
    if (level != level_.get()) index_ = 0;
    level_ = level;
    inBattle_ = battleUnderWay() != nullptr;
    if (button && button->activeSelf() != inBattle_) button->setActive(inBattle_);
    apply();
}

void BattleSpeedControl::onDisable() {
    inBattle_ = false;
    // The speed is engine-wide and would outlast this component, so it is handed back here.
    engine::Time::setSimulationSpeed(1);
}

void BattleSpeedControl::apply() {
    // A pause (time scale 0) shows the interface at its normal pace, and only a battle is fought
    // faster.
    const bool paused = engine::Time::timeScale() <= 0.0f;
    // The index is left alone: a chosen x4 runs at 1 during a pause and at 4 again afterwards.
    engine::Time::setSimulationSpeed(paused || !inBattle_ ? 1 : speed());
    showSpeed();
}

void BattleSpeedControl::showSpeed() {
    const bool fast = speed() > 1;
    if (label) {
        label->text = "x" + std::to_string(speed());
        label->color = fast ? fastLabel : normalLabel;
    }
    if (engine::UIImage* face = button ? button->getComponent<engine::UIImage>() : nullptr)
        face->color = fast ? fastFace : normalFace;
}
