#pragma once

#include "platform/engine/Entity.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"
#include "platform/ui/UIButton.h"

class LevelManager;

// The popup a battle phase shows when it starts: the player taps its start button to begin the
// fight. Nothing else starts a battle, so the button is the battle's start control.
class StartBattlePhasePopup final : public engine::Component {
    ENGINE_COMPONENT(StartBattlePhasePopup, engine::Component)
public:
    engine::Ref<LevelManager> levelManager;
    // The start control; wired in the popup's template.
    engine::Ref<engine::UIButton> startButton;
    // Seconds after which the popup starts the fight by itself (0: only the button does). Demo
    // and attract scenes use it; a played level waits for the player.
    float autoStartSeconds = 0.0f;

    static void reflect(engine::Reflect<StartBattlePhasePopup>& r);

    void Show();
    void StartFight();
    // The start button's action: the current phase's battle area starts the fight and the popup
    // hides.
    void OnStartButtonPressed();

protected:
    // The phase shows the popup by activating its entity.
    void onEnable() override;
    void onDisable() override;
    void onFrame() override;

private:
    engine::ScopedSubscription<> startClick_;
    float shownFor_ = 0.0f;
};
