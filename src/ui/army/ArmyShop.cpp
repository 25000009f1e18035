/*
 * Keeps one kind's shop in step with the saved army. FillData is the full refresh: it copies the
 * kind's configuration, reads the upgrade record and passes the levels to the cards and
 * enhancement boxes, which call back into the shop after an unlock or enhancement.
 * UpdateAffordability is the lighter path, repainting buttons only, and runs on gold changes while
 * the shop is enabled.
 */
#include "ui/army/ArmyShop.h"

#include <algorithm>
#include <cctype>

#include "core/Global.h"
#include "data/DataGateway.h"
#include "level/GameManager.h"
#include "platform/engine/Log.h"
#include "ui/army/ArmyCard.h"
#include "ui/army/EnhanceInfoBox.h"

namespace {
engine::Ref<ArmyCard> cardAt(const engine::Entity& shop, const char* path) {
    engine::Entity* e = shop.findChild(path);
    return e ? e->getComponent<ArmyCard>() : nullptr;
}
}  // namespace

void ArmyShop::reflect(engine::Reflect<ArmyShop>& r) {
    r.field("type", &ArmyShop::type)
        // A component entry's "type" key names the component, so templates write the kind as
        // "armyType".
        .field("armyType", &ArmyShop::type)
        .field("maxLevel", &ArmyShop::maxLevel)
        .field("shopTitle", &ArmyShop::shopTitle);
}

void ArmyShop::onEnable() { goldChanged_ = Global::OnGoldChange.listen([this] { UpdateAffordability(); }); }

void ArmyShop::onDisable() { goldChanged_.reset(); }

void ArmyShop::FillData() {
    const ArmyInfoInterface* info = GameManager::Instance().getArmyConfig(type);
    if (!info) {
        engine::Log::error("The army shop " + entity().path() + " sells a kind the catalogue lacks");
        return;
    }
    armyInfo = *info;
    if (!DataGateway::army) {
        engine::Log::error("Army data gateway not found!");
        return;
    }
    if (shopTitle) {
        std::string title = armyInfo->name;
        // toupper is undefined for negative char values, so each character goes through unsigned
        // char.
        std::transform(title.begin(), title.end(), title.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        shopTitle->text = title;
    }
    if (!currentCard) currentCard = cardAt(entity(), "CurrentLevelCard");
    upgradeInfo = &DataGateway::army->getUpgradeInfo(type);
    const int savedLevel = upgradeInfo->upgradeLevel;
    if (currentCard) currentCard->InitData(type, savedLevel, this);
    UpdateEnhanceLevelDisplay(upgradeInfo->enhanceUpgradeLevel);
    // Once the next-level card has been destroyed, this stops later refreshes from looking it up
    // or filling it.
    if (isMaxReached) return;
    if (!nextCard) nextCard = cardAt(entity(), "NextLevelCard");
    // With maxLevel 6, a saved level of 5 offers a card for 6, and a saved level of 6 removes the
    // card.
    if (savedLevel < maxLevel) {
        if (nextCard) nextCard->InitData(type, savedLevel + 1, this);
    } else {
        if (nextCard) nextCard->entity().destroy();
        isMaxReached = true;
    }
}

void ArmyShop::UpgradeEnhanceLevel() {
    if (!DataGateway::army) return;
    DataGateway::army->enhanceLevelUpgrade(type);
    // Refreshed after the change so that the boxes and cards read the new enhancement level;
    // reaching 3 turns the next-level card from Locked to Upgrade.
    FillData();
    DataGateway::army->saveUpgradeData();
}

void ArmyShop::UpdateEnhanceLevelDisplay(int enhanceLevel) {
    for (EnhanceInfoBox* box : entity().getComponentsInChildren<EnhanceInfoBox>()) {
        // The owner must be set first, since UpdateDisplay returns at once without it.
        box->InitData(this);
        box->UpdateDisplay(enhanceLevel);
    }
}

void ArmyShop::UpdateAffordability() {
    if (currentCard) currentCard->showAffordability();
    if (nextCard && !isMaxReached) nextCard->showAffordability();
    for (EnhanceInfoBox* box : entity().getComponentsInChildren<EnhanceInfoBox>()) box->showAffordability();
}
