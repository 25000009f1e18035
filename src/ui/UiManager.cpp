#include "ui/UiManager.h"

// Filled in by the UI work; see the header.
void UiManager::ShowInGameMenu() {}
void UiManager::ShowMenu() {}
void UiManager::ShowOptionMenu() {}
void UiManager::HideCurrentMenu() {}
void UiManager::ShowEndgameMenu(bool) {}
void UiManager::showArmyPopup(bool) {}
void UiManager::ShowRatePopup() {}
void UiManager::setMoveNotification(bool) {}
void UiManager::showInfoPopup(const std::string&) {}
void UiManager::TransitionIn(float) {}
void UiManager::HomeButtonPressed() {}
void UiManager::NextButtonPressed() {}
void UiManager::ReplayButtonPressed() {}
void UiManager::Global_OnGoldChange() {}
