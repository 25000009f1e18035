#pragma once

#include "platform/engine/Entity.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"
#include "platform/ui/UIText.h"
#include "ui/UIMenu.h"

// The end-of-level menu: announces victory or defeat, pays the level's reward at the moment it
// opens (doubled after a watched video), and leads on to the next level, a replay or the main
// menu. It slides in from below every time it is shown.
class EndgameMenu final : public UIMenu {
    ENGINE_COMPONENT(EndgameMenu, UIMenu)
public:
    engine::Ref<engine::UIText> headerLabel;
    engine::Ref<engine::Entity> nextButton;
    engine::Ref<engine::Entity> replayButton;
    engine::Ref<engine::Entity> textReward;
    engine::Ref<engine::UIText> amountText;
    engine::Ref<engine::UIText> mainMessage;
    int rewardAmount = 0;
    float originY = 0.0f;

    static void reflect(engine::Reflect<EndgameMenu>& r);

    void Show(bool victory, bool doubleRewards);
    // Pays the victory's plain reward now, as the video offer opens: a player who closes the game
    // at the offer keeps it. Show then pays only what a watched video adds.
    void PayVictoryReward();
    void ShowVictory();
    void ShowDefeat();
    void UpdateRewardDisplay();
    void OnNextButtonPressed();
    void OnRestartButtonPressed();
    void OnMainMenuButtonPressed();
    void SetButtonsAppearance(bool state);

    // The defeat's message: a battle lost, or the army lost to the hazards on the way.
    static constexpr const char* kLostBattle = "Did you forget upgrading your army?";
    static constexpr const char* kLostOnTheWay = "Traps got them: let go and wait!";
    static bool lostOnTheWay();

protected:
    // Slides in from below the screen to its resting height.
    void onEnable() override;

private:
    // The part of the coming victory's reward paid before the menu opened.
    int paidInAdvance_ = 0;
};
