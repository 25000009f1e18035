#pragma once

#include <string>

#include "core/ArmyType.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIText.h"
#include "ui/UIMenu.h"

class ArmyDataGateway;
class ArmyShop;
class PlayerDataGateway;
class TrainedArmy;

// The army screen between levels: the shops of both soldier kinds, the trained soldiers, the
// population line (trained against the army size limit) and the button that buys one more army
// slot. Opened from the main menu through the UI manager; closing it is when trained soldiers
// reach the disk.
class ArmyPopupHandler final : public UIMenu {
    ENGINE_COMPONENT(ArmyPopupHandler, UIMenu)
public:
    static engine::Ref<TrainedArmy> trainedArmyDisplay;
    // Shown instead of a purchase once the limit is the most the popup sells
    // (PlayerData::kMostArmyLimit).
    static constexpr const char* kArmySlotsFull = "The assembly area cannot grow any more!";

    engine::Ref<engine::UIText> populationText;
    engine::Ref<ArmyShop> swordmanShop;
    engine::Ref<ArmyShop> archerShop;
    std::string populationFormat = "{0}/{1}";
    engine::Ref<engine::UIButton> addButton;
    engine::Ref<engine::UIText> priceTextbox;
    // The player's gold, shown in the popup's header since the popup covers the gold display.
    engine::Ref<engine::UIText> goldText;
    engine::Ref<engine::UIButton> closeButton;
    // Face and label colours of the add-slot button while the player can pay.
    engine::Color addButtonColor = engine::Color::hex(0xf6c744);
    engine::Color addButtonTextColor = engine::Color::hex(0x262630);

    static void reflect(engine::Reflect<ArmyPopupHandler>& r);

    void updatePopulationInfo();
    void OnArmyTrained(ArmyType newAddedType);
    void OnArmySlotChanged(int currentLimit);
    void OnAddButtonPress();
    // The close button (the back key presses it too): hides the popup through the UI manager.
    void OnCloseButtonPress();

protected:
    void onCreate() override;
    // Each opening redraws the population line, both shops and the trained list.
    void onEnable() override;
    // Closing saves the trained counts.
    void onDisable() override;

private:
    void showGold();
    void showSlotAffordability();

    // The gateways whose events the popup listens to while it is open.
    engine::ScopedSubscription<ArmyType> trained_;
    engine::ScopedSubscription<int> limitChanged_;
    engine::ScopedSubscription<> goldChanged_;
};
