#pragma once

#include "core/EnhanceUpgradeType.h"
#include "platform/engine/Color.h"
#include "platform/engine/Entity.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

class ArmyShop;

// One of the three enhancements of a shop's current level: attack, defence or health, +10 %
// each, bought in that order. The box shows the bonus, whether it is owned, and the buy button
// when it is the next one on sale.
class EnhanceInfoBox final : public engine::Component {
    ENGINE_COMPONENT(EnhanceInfoBox, engine::Component)
public:
    EnhanceUpgradeType enhanceType = EnhanceUpgradeType::Atk;
    engine::Color inactiveColor = engine::Color::hex(0x4a5266);
    engine::Color activeColor = engine::Color::hex(0x3d8b4a);
    bool enhanced = false;
    int currentPrice = 0;
    engine::Ref<ArmyShop> boxOwner;
    engine::Ref<engine::Entity> lineContainer;
    engine::Ref<engine::Entity> upgradeButton;
    engine::Ref<engine::UIImage> bgImage;
    engine::Ref<engine::UIText> valueBox;
    engine::Ref<engine::UIText> priceText;
    // Face and label colours of the buy button while the player can pay.
    engine::Color buttonColor = engine::Color::hex(0xf6c744);
    engine::Color buttonTextColor = engine::Color::hex(0x262630);

    static void reflect(engine::Reflect<EnhanceInfoBox>& r);

    void InitData(ArmyShop* owner);
    void UpdateDisplay(int currentLevel);
    void setEnhanced(bool state);
    void OnUpgradeButtonPressed();

    // Greys the buy button while the player's gold is short of the price.
    void showAffordability();

private:
    engine::Ref<engine::UIButton> uiButton_;
};
