#pragma once

#include <string>

#include "core/Singleton.h"
#include "engine/Ref.h"
#include "ui/EndgameMenu.h"

// The persistent root of the interface: every screen and popup, the gold display, the move notice
// and the scene transition. Game code asks it, and never a screen directly.
//
// The operations are declared with their final signatures; their behaviour arrives with the UI
// work (the menus, the transition and the HUD are built there). Until then they do nothing.
class UiManager final : public Singleton<UiManager> {
    ENGINE_COMPONENT(UiManager, Singleton<UiManager>)
public:
    engine::Ref<EndgameMenu> endgameMenu;
    std::string currentSceneName;

    void ShowInGameMenu();
    void ShowMenu();
    void ShowOptionMenu();
    void HideCurrentMenu();
    void ShowEndgameMenu(bool isWinning);
    void showArmyPopup(bool state);
    void ShowRatePopup();
    void setMoveNotification(bool state);
    void showInfoPopup(const std::string& msg);
    void TransitionIn(float time);
    void HomeButtonPressed();
    void NextButtonPressed();
    void ReplayButtonPressed();
    void Global_OnGoldChange();
};
