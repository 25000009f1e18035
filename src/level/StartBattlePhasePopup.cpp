/*
 * Starts the current phase's battle on a button click or once autoStartSeconds have run out; both
 * ways end in OnStartButtonPressed(), which uses the level manager that Show() looked up.
 */
#include "level/StartBattlePhasePopup.h"

#include "level/BattleArea.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "level/PhaseManager.h"
#include "platform/engine/Time.h"

void StartBattlePhasePopup::reflect(engine::Reflect<StartBattlePhasePopup>& r) {
    r.field("startButton", &StartBattlePhasePopup::startButton)
        .field("autoStartSeconds", &StartBattlePhasePopup::autoStartSeconds);
}

void StartBattlePhasePopup::onEnable() {
    Show();
    shownFor_ = 0.0f;
    // The active() test keeps a repeated enable from replacing a listener that is still in place.
    if (startButton && !startClick_.active()) startClick_ = startButton->onClick.listen([this] { OnStartButtonPressed(); });
}

void StartBattlePhasePopup::onDisable() {
    startClick_.reset();
}

void StartBattlePhasePopup::onFrame() {
    // Zero or less turns the automatic start off.
    if (autoStartSeconds <= 0.0f) return;
    shownFor_ += engine::Time::deltaTime();
    if (shownFor_ >= autoStartSeconds) OnStartButtonPressed();
}

void StartBattlePhasePopup::Show() {
    // Read only when the game manager exists: the popup must not create one while its scene loads.
    levelManager = GameManager::hasInstance() ? GameManager::Instance().currentLevelManager : nullptr;
}

void StartBattlePhasePopup::StartFight() {}

void StartBattlePhasePopup::OnStartButtonPressed() {
    // Looks again, since the game manager may not have existed when the popup was enabled.
    if (!levelManager) Show();
    if (levelManager && levelManager->currentPhaseManager && levelManager->currentPhaseManager->battle)
        levelManager->currentPhaseManager->battle->StartFight();
    entity().setActive(false);
}
