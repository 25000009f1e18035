/*
 * Shows one enhancement of a kind's current level and sells it. The shop calls InitData to set the
 * owner and find the children, then UpdateDisplay to work out the bonus, owned state and price
 * from the saved army. A press takes the gold and hands the upgrade to the owning shop, whose
 * refresh runs UpdateDisplay again on its boxes, so the box does not advance its own state.
 */
#include "ui/army/EnhanceInfoBox.h"

#include <cmath>
#include <string>

#include "core/Global.h"
#include "data/DataGateway.h"
#include "platform/tween/Tween.h"
#include "ui/UiManager.h"
#include "ui/army/ArmyShop.h"
#include "ui/army/ShopLook.h"

void EnhanceInfoBox::reflect(engine::Reflect<EnhanceInfoBox>& r) {
    r.field("enhanceType", &EnhanceInfoBox::enhanceType)
        .field("inactiveColor", &EnhanceInfoBox::inactiveColor)
        .field("activeColor", &EnhanceInfoBox::activeColor)
        .field("lineContainer", &EnhanceInfoBox::lineContainer)
        .field("upgradeButton", &EnhanceInfoBox::upgradeButton)
        .field("bgImage", &EnhanceInfoBox::bgImage)
        .field("valueBox", &EnhanceInfoBox::valueBox)
        .field("buttonColor", &EnhanceInfoBox::buttonColor)
        .field("buttonTextColor", &EnhanceInfoBox::buttonTextColor);
}

void EnhanceInfoBox::InitData(ArmyShop* owner) {
    boxOwner = owner;
    if (!lineContainer) lineContainer = entity().findChild("LineContainer");
    if (!upgradeButton) {
        upgradeButton = entity().findChild("UpgradeButton");
        // Bound on the look-up that finds the button, so that refreshes never bind it twice.
        if (upgradeButton) {
            uiButton_ = upgradeButton->getComponent<engine::UIButton>();
            if (uiButton_) uiButton_->onClick.subscribe(this, &EnhanceInfoBox::OnUpgradeButtonPressed);
        }
    }
    if (!bgImage) {
        engine::Entity* bg = entity().findChild("bg");
        bgImage = bg ? bg->getComponent<engine::UIImage>() : nullptr;
    }
    if (!valueBox) valueBox = ShopLook::textAt(entity(), "Text");
    priceText = ShopLook::textAt(entity(), "UpgradeButton/GoldText");
}

void EnhanceInfoBox::UpdateDisplay(int currentLevel) {
    if (!boxOwner || !boxOwner->armyInfo || !DataGateway::army) return;
    const int savedLevel = DataGateway::army->getCurrentUpgradeLevel(boxOwner->type);
    // Plain stats, without bought enhancements, so the bonus shown stays the same after the
    // purchase instead of growing on itself.
    const ArmyStatInterface stats = boxOwner->armyInfo->getStatsByLevel(savedLevel, false);
    // Single precision, half to even: a stat of 25 shows +2, one of 35 shows +4.
    const float bonus = Global::ENCHANCE_RATE * static_cast<float>(stats.getValueOfType(enhanceType));
    if (valueBox) valueBox->text = "+" + std::to_string(static_cast<int>(std::nearbyint(bonus)));
    // Enhancements are owned in the order of their enum values. At level 1 the box of order 1 is
    // owned, order 2 shows its buy button and order 3 shows neither; at level 3 no box up to order
    // 3 is on sale.
    const int order = static_cast<int>(enhanceType);
    setEnhanced(order <= currentLevel);
    if (upgradeButton) upgradeButton->setActive(order == currentLevel + 1);
    // The price depends on the soldier level alone, so the boxes of one shop all cost the same. It
    // must be set before showAffordability compares it with the gold.
    currentPrice = Global::GetEnchancePrice(savedLevel);
    if (priceText) priceText->text = std::to_string(currentPrice);
    showAffordability();
}

void EnhanceInfoBox::setEnhanced(bool state) {
    enhanced = state;
    const engine::Color tint = state ? activeColor : inactiveColor;
    if (lineContainer) {
        for (engine::UIImage* image : lineContainer->getComponentsInChildren<engine::UIImage>(true))
            image->color = tint;
    }
    if (bgImage) bgImage->color = tint;
    // Said in words as well, so that the owned state reads without colour too.
    if (engine::Entity* owned = entity().findChild("Owned")) owned->setActive(state);
}

void EnhanceInfoBox::OnUpgradeButtonPressed() {
    if (!DataGateway::player) return;
    if (DataGateway::player->GetGold() < currentPrice) {
        UiManager::Instance().showInfoPopup("Not enough gold to upgrade");
        return;
    }
    Global::AdjustGold(-currentPrice);
    // The shop records the enhancement, refreshes its cards and boxes, and then saves. This box's
    // own tint and button are updated along that way.
    if (boxOwner) boxOwner->UpgradeEnhanceLevel();
    // From rest each time, so that quick purchases never leave the box grown.
    const engine::Ref<engine::Entity> self(&entity());
    engine::Tween::cancel(self);
    entity().setLocalScale({1, 1, 1});
    engine::Tween::punchScale(self, {0.3f, 0.3f, 0.0f}, 1.0f).setIgnoreTimeScale();
}

// A missing player gateway counts as unable to pay. Gold equal to the price is enough, matching
// the test in OnUpgradeButtonPressed.
void EnhanceInfoBox::showAffordability() {
    const bool buyable = DataGateway::player && DataGateway::player->GetGold() >= currentPrice;
    ShopLook::paintButton(upgradeButton.get(), buttonColor, buttonTextColor, buyable);
}
