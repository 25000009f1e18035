#pragma once

#include <string>

#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIText.h"
#include "ui/UIMenu.h"

// The in-game menu: shown by the UI manager at every scene change with the scene's name. In a
// level it holds the level's own controls (the pause button, the battle speed) and the pause
// menu, which the pause button or the back key opens: it stops the level (physics, timers and
// the level's tweens; the interface keeps moving) and offers resume, restart, settings and the
// main menu. The pause menu's title is the level label.
class IngameMenu final : public UIMenu {
    ENGINE_COMPONENT(IngameMenu, UIMenu)
public:
    engine::Ref<engine::UIButton> showOptionMenuButton;
    engine::Ref<engine::UIText> levelname_text;
    bool inited = false;
    // The pause menu and the controls shown only inside a level.
    engine::Ref<engine::Entity> pauseMenu;
    engine::Ref<engine::Entity> levelControls;

    static void reflect(engine::Reflect<IngameMenu>& r);

    void Show(const std::string& levelName);
    void InitData();
    void showOptionMenuButtonPressed();

    // The pause menu (pause button, back key, its own buttons).
    void OpenPauseMenu();
    void ResumeGame();
    void RestartLevel();
    void BackToMainMenu();
    bool isPaused() const;

protected:
    void onCreate() override;
    void onDestroy() override;
    void onFrame() override;

private:
    bool levelOver() const;
    void showLevelControls();
    // Every scene starts running: a pause never outlives the scene it was opened in.
    void closePauseMenu();

    engine::ScopedSubscription<> optionClick_;
    engine::ScopedSubscription<engine::Scene&, engine::LoadSceneMode> sceneLoaded_;
    std::string levelName_;
};
