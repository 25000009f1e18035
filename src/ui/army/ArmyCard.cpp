/*
 * Draws a shop card for one soldier kind and level, and carries out the purchase behind its
 * button. InitData stores what the card stands for, binds the children once and calls
 * UpdateDisplay, which compares the card's level with the saved one to pick a mode. SwitchMode
 * turns the mode into button face, label and price, and ends by repainting affordability. A press
 * charges currentPrice and branches on cardMode, so both must have been set by SwitchMode before
 * the button is used.
 */
#include "ui/army/ArmyCard.h"

#include "core/Global.h"
#include "core/TransformEx.h"
#include "data/DataGateway.h"
#include "level/GameManager.h"
#include "platform/engine/Log.h"
#include "ui/UiManager.h"
#include "ui/army/ArmyShop.h"
#include "ui/army/ShopLook.h"

void ArmyCard::reflect(engine::Reflect<ArmyCard>& r) {
    r.field("trainButtonSprite", &ArmyCard::trainButtonSprite)
        .field("upgradeButtonSprite", &ArmyCard::upgradeButtonSprite)
        .field("trainButtonColor", &ArmyCard::trainButtonColor)
        .field("upgradeButtonColor", &ArmyCard::upgradeButtonColor)
        .field("trainTextColor", &ArmyCard::trainTextColor)
        .field("upgradeTextColor", &ArmyCard::upgradeTextColor)
        .field("avatarContainer", &ArmyCard::avatarContainer);
}

void ArmyCard::InitData(ArmyType armyType, int lvl, ArmyShop* owner) {
    type = armyType;
    level = lvl;
    cardOwner = owner;
    if (!avatarContainer) avatarContainer = entity().findChild("AvatarContainer");
    firstTimeSetup();
    UpdateDisplay();
}

// Looks the children up once per card. The flag keeps repeated InitData calls from subscribing the
// click handler again, which would make one press buy several times.
void ArmyCard::firstTimeSetup() {
    if (isDataInitialized) return;
    isDataInitialized = true;
    button = entity().findChild("Button");
    if (button) {
        uiButton_ = button->getComponent<engine::UIButton>();
        buttonImage_ = button->getComponent<engine::UIImage>();
    }
    buttonTextBox = ShopLook::textAt(entity(), "Button/Text");
    priceTextbox = ShopLook::textAt(entity(), "Button/price");
    lockOverlay = entity().findChild("LockOverlay");
    nameTextbox = ShopLook::textAt(entity(), "Name");
    atkBox = ShopLook::textAt(entity(), "InfoContainer/Atk/Info/Value");
    defBox = ShopLook::textAt(entity(), "InfoContainer/Def/Info/Value");
    hpBox = ShopLook::textAt(entity(), "InfoContainer/Hp/Info/Value");
    // The button is one of the card's own children, so it goes with the card: no unsubscribing.
    if (uiButton_) uiButton_->onClick.subscribe(this, &ArmyCard::OnButtonPressed);
}

void ArmyCard::UpdateDisplay() {
    if (!DataGateway::army) {
        engine::Log::warning("Army data is null");
        return;
    }
    SwitchMode(CardMode::Locked);
    const ArmyUpgradeData& saved = DataGateway::army->getUpgradeInfo(type);
    const ArmyInfoInterface* info = GameManager::Instance().getArmyConfig(type);
    if (nameTextbox && info) nameTextbox->text = info->name + " (Lvl." + std::to_string(level) + ")";
    if (avatarContainer) {
        TransformEx::Clear(*avatarContainer);
        GameManager::Instance().InstantiateArmyAvatar(type, level, avatarContainer.get());
    }
    // The mode comes from the distance to the saved level: with level 2 saved, a card of level 3
    // gives 1 and is the next level, while a card of level 2 gives 0 and trains.
    const bool nextLevel = level - saved.upgradeLevel >= 1;
    if (nextLevel) {
        // The first switch sets the unlock price even while the card is still locked.
        SwitchMode(CardMode::Upgrade);
        SwitchMode(saved.enhanceUpgradeLevel >= 3 ? CardMode::Upgrade : CardMode::Locked);
    } else {
        SwitchMode(CardMode::Train);
    }
    // The current level shows what its bought enhancements add; the next level is plain.
    if (info) stats = info->getStatsByLevel(level, !nextLevel);
    if (atkBox) atkBox->text = std::to_string(stats.atk);
    if (defBox) defBox->text = std::to_string(stats.def);
    if (hpBox) hpBox->text = std::to_string(stats.hp);
}

// Starts from a shown button and a hidden lock, so a card leaving Locked needs no separate
// undoing; the Locked case then reverses both. cardMode is set first because showAffordability at
// the end reads it, directly and through canBuy.
void ArmyCard::SwitchMode(CardMode mode) {
    cardMode = mode;
    if (button) button->setActive(true);
    if (lockOverlay) lockOverlay->setActive(false);
    const bool train = mode == CardMode::Train;
    if (buttonImage_) buttonImage_->sprite = train ? trainButtonSprite : upgradeButtonSprite;
    if (buttonTextBox) buttonTextBox->text = train ? "TRAIN" : "UNLOCK";
    switch (mode) {
        case CardMode::Upgrade:
            currentPrice = Global::GetUpgradePriceAtLevel(level);
            break;
        case CardMode::Train:
            currentPrice = Global::TRAIN_PRICE;
            break;
        case CardMode::Locked:
            if (button) button->setActive(false);
            if (lockOverlay) lockOverlay->setActive(true);
            break;  // the price stays as it was
    }
    if (priceTextbox) priceTextbox->text = std::to_string(currentPrice);
    showAffordability();
}

void ArmyCard::OnButtonPressed() {
    if (!DataGateway::player || !DataGateway::army) return;
    // The gold is looked at first: a player short of both gold and room hears about the gold.
    if (DataGateway::player->GetGold() < currentPrice) {
        UiManager::Instance().showInfoPopup("Not enough gold!");
        return;
    }
    if (cardMode == CardMode::Train) {
        if (DataGateway::army->getTotalTrainedArmy() >= DataGateway::player->getArmyLimit()) {
            UiManager::Instance().showInfoPopup("Army limit reached! Please upgrade assembly area to train more.");
            return;
        }
        Global::AdjustGold(-currentPrice);
        DataGateway::army->trainArmy(type, 1);
        // Judged again after trainArmy, since canBuy counts the army total as well as the gold:
        // with a limit of 10, the tenth soldier greys the button.
        showAffordability();
        return;
    }
    Global::AdjustGold(-currentPrice);
    DataGateway::army->upgradeArmy(type);
    // The owner reads the saved level again and hands the cards their new levels; at the top level
    // it destroys the next-level card instead.
    if (cardOwner) cardOwner->FillData();
}

// Mirrors the checks of OnButtonPressed, and the two must agree or the button's colour would
// contradict what a press does. Gold equal to the price is enough, an army exactly at its limit is
// full, and a Locked card is never buyable.
bool ArmyCard::canBuy() const {
    if (!DataGateway::player || !DataGateway::army) return false;
    if (DataGateway::player->GetGold() < currentPrice) return false;
    if (cardMode == CardMode::Train)
        return DataGateway::army->getTotalTrainedArmy() < DataGateway::player->getArmyLimit();
    return cardMode == CardMode::Upgrade;
}

void ArmyCard::showAffordability() {
    const bool train = cardMode == CardMode::Train;
    ShopLook::paintButton(button.get(), train ? trainButtonColor : upgradeButtonColor,
                          train ? trainTextColor : upgradeTextColor, canBuy());
}
