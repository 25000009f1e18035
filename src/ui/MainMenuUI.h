#pragma once

#include "platform/engine/Entity.h"
#include "platform/engine/Reflect.h"

// The actions of the main menu's buttons, bound to them in the menu's template. The developer's
// test button (gold and a far level) and the level number field (any level, won or not) are
// there only when the game was started with --cheats; players pick a level in the level select.
class MainMenuUI final : public engine::Component {
    ENGINE_COMPONENT(MainMenuUI, engine::Component)
public:
    static void reflect(engine::Reflect<MainMenuUI>& r);

    void OnStartGamePressed();
    void OnSwordmanPressed();
    void OnArcherPressed();
    void OnOptionMenuPressed();
    void OnLevelSelectPressed();
    void MoveToLevel();
    void OnTestButtonPressed();

    // Set once from the command line before the first scene is built.
    static void setCheatsEnabled(bool enabled) { cheatsEnabled_ = enabled; }
    static bool cheatsEnabled() { return cheatsEnabled_; }

protected:
    // Without cheats the test button and the level field are taken out of the menu before anyone
    // sees them.
    void onCreate() override;

private:
    static inline bool cheatsEnabled_ = false;
};
