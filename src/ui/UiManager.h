#pragma once

#include <string>

#include "core/Singleton.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/UIText.h"
#include "ui/AdsPopup.h"
#include "ui/EndgameMenu.h"
#include "ui/GameSettingMenu.h"
#include "ui/InfoPopup.h"
#include "ui/IngameMenu.h"
#include "ui/RatePopup.h"
#include "ui/UIMenu.h"
#include "ui/army/ArmyPopupHandler.h"

// The persistent root of the interface: every screen and popup, the gold display, the move notice
// and the scene transition. Game code asks it, and never a screen directly.
class UiManager final : public Singleton<UiManager> {
    ENGINE_COMPONENT(UiManager, Singleton<UiManager>)
public:
    engine::Ref<EndgameMenu> endgameMenu;
    engine::Ref<IngameMenu> ingameMenu;
    engine::Ref<engine::UIText> goldDisplay;
    engine::Ref<engine::Entity> moveNotification;
    engine::Ref<ArmyPopupHandler> armyPopup;
    engine::Ref<GameSettingMenu> optionMenu;
    // The screen that HideCurrentMenu closes, or empty when there is none to close. Popups such as
    // armyPopup and infoPopup are not put here.
    engine::Ref<UIMenu> currentMenu;
    engine::Ref<RatePopup> ratePopup;
    engine::Ref<InfoPopup> infoPopup;
    engine::Ref<AdsPopup> adsPopup;
    // Name of the last loaded scene, empty until OnSceneChange first runs. The option menu is told
    // from it whether it opens in the main menu.
    std::string currentSceneName;
    engine::Ref<engine::Entity> transition;

    static void reflect(engine::Reflect<UiManager>& r);

    void ShowInGameMenu();
    void ShowMenu();
    void ShowOptionMenu();
    void HideCurrentMenu();
    void ShowEndgameMenu(bool isWinning);
    // A revive reopened the lost level: the end-of-level menu goes, the in-game menu (pause
    // button, battle speed) is the current menu again.
    void ResumeLevelAfterRevive();
    void showArmyPopup(bool state);
    void ShowRatePopup();
    void setMoveNotification(bool state);
    void showInfoPopup(const std::string& msg);
    void TransitionIn(float time);
    void HomeButtonPressed();
    void NextButtonPressed();
    void ReplayButtonPressed();
    void Global_OnGoldChange();
    void OnSceneChange(engine::Scene& scene, engine::LoadSceneMode mode);

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    // Defined in UiManager.cpp, so it can be used only there.
    template <class T>
    engine::Ref<T> childComponent(const char* path);

    engine::ScopedSubscription<> goldChanged_;
    engine::ScopedSubscription<> dataReady_;
    engine::ScopedSubscription<> progressNotSaved_;
    engine::ScopedSubscription<engine::Scene&, engine::LoadSceneMode> sceneLoaded_;
};
