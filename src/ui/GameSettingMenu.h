#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIToggle.h"
#include "ui/UIMenu.h"

// The settings screen: the music and sound switches and, inside a level, the way back to the main
// menu. It shows the saved switches when it opens; a switch changes the sound at once and the
// profile in memory. Leaving through the main-menu button saves the profile; the back button
// (bound in the template) only closes it and returns to the in-game menu.
class GameSettingMenu final : public UIMenu {
    ENGINE_COMPONENT(GameSettingMenu, UIMenu)
public:
    engine::Ref<engine::UIToggle> musicEnableButton;
    engine::Ref<engine::UIToggle> soundEnableButton;
    engine::Ref<engine::UIButton> MainMenuButton;
    bool inited = false;

    static void reflect(engine::Reflect<GameSettingMenu>& r);

    void Init();
    void Show(bool hideMainmenu);
    void OnMusicTogglePressed(bool enable);
    void OnSoundTogglePressed(bool enable);
    void OnMainMenuButtonPressed();
    void Hide();
    void OnBackButtonPressed();

protected:
    void onCreate() override { Init(); }
    void onDestroy() override;

private:
    template <class T>
    T* child(const char* name) const;

    engine::ScopedSubscription<bool> musicChanged_;
    engine::ScopedSubscription<bool> soundChanged_;
    engine::ScopedSubscription<> mainMenuClick_;
};
