/*
 * Runs the army popup: it finds its parts once in onCreate, and on each opening redraws them and
 * subscribes to training, limit and gold events. From then on the events drive the refresh:
 * training and limit changes redo the population line and both shops' affordability, while gold
 * changes redo the gold text and the slot button. Hiding the popup drops the subscriptions and
 * saves the trained counts, so each opening starts by reading everything again.
 */
#include "ui/army/ArmyPopupHandler.h"

#include <fmt/format.h>

#include "core/Global.h"
#include "data/DataGateway.h"
#include "platform/engine/Log.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UIImage.h"
#include "ui/UiManager.h"
#include "ui/army/ArmyShop.h"
#include "ui/army/ShopLook.h"
#include "ui/army/TrainedArmy.h"

// Static, so one reference serves the whole program; each popup created overwrites it in onCreate.
engine::Ref<TrainedArmy> ArmyPopupHandler::trainedArmyDisplay;

namespace {
constexpr const char* kDefaultPopulationFormat = "{0}/{1}";

// Gives an empty reference when either the child or its component is missing, which is why the
// callers test each part before using it.
template <class T>
engine::Ref<T> componentAt(const engine::Entity& owner, const char* path) {
    engine::Entity* e = owner.findChild(path);
    return e ? e->getComponent<T>() : nullptr;
}
}  // namespace

void ArmyPopupHandler::reflect(engine::Reflect<ArmyPopupHandler>& r) {
    r.field("populationFormat", &ArmyPopupHandler::populationFormat)
        .field("addButtonColor", &ArmyPopupHandler::addButtonColor)
        .field("addButtonTextColor", &ArmyPopupHandler::addButtonTextColor);
}

void ArmyPopupHandler::onCreate() {
    populationText = ShopLook::textAt(entity(), "LimitInfo/PopulationInfo");
    swordmanShop = componentAt<ArmyShop>(entity(), "SwordmanArmyShop");
    archerShop = componentAt<ArmyShop>(entity(), "ArcherArmyShop");
    trainedArmyDisplay = componentAt<TrainedArmy>(entity(), "TrainedArmy");
    addButton = componentAt<engine::UIButton>(entity(), "LimitInfo/AddSlotButton");
    priceTextbox = ShopLook::textAt(entity(), "LimitInfo/AddSlotButton/Price");
    goldText = ShopLook::textAt(entity(), "Header/Gold/Text");
    closeButton = componentAt<engine::UIButton>(entity(), "Header/CloseButton");
    // Both buttons are the popup's own children and go with it: no unsubscribing.
    if (addButton) addButton->onClick.subscribe(this, &ArmyPopupHandler::OnAddButtonPress);
    if (closeButton) closeButton->onClick.subscribe(this, &ArmyPopupHandler::OnCloseButtonPress);
}

void ArmyPopupHandler::onEnable() {
    // Needs both gateways; with either one missing, the popup opens without drawing its contents
    // or subscribing to anything.
    if (!DataGateway::army || !DataGateway::player) return;
    if (priceTextbox) priceTextbox->text = std::to_string(Global::SLOT_PRICE);
    updatePopulationInfo();
    trained_ = DataGateway::army->OnArmyTrained.listen([this](ArmyType type) { OnArmyTrained(type); });
    limitChanged_ = DataGateway::player->OnLimitChaned.listen([this](int limit) { OnArmySlotChanged(limit); });
    goldChanged_ = Global::OnGoldChange.listen([this] {
        showGold();
        showSlotAffordability();
    });
    if (swordmanShop) swordmanShop->FillData();
    if (archerShop) archerShop->FillData();
    // ArmyType::unknown stands for no newly trained kind, so the list is redrawn without
    // highlighting a row.
    if (trainedArmyDisplay) trainedArmyDisplay->updateDisplay(ArmyType::unknown);
    showGold();
    showSlotAffordability();
}

void ArmyPopupHandler::onDisable() {
    // Handlers do nothing while the popup is hidden; they are dropped so that openings do not
    // pile them up. A gateway started afresh since (tests) took its handlers with it, and its
    // scoped subscription has nothing to undo.
    trained_.reset();
    limitChanged_.reset();
    goldChanged_.reset();
    if (DataGateway::army) DataGateway::army->saveTrainedData();
}

// Writes the trained total against the limit, so 12 soldiers with room for 20 read 12/20 in the
// default format.
void ArmyPopupHandler::updatePopulationInfo() {
    if (!isActiveAndEnabled() || !populationText || !DataGateway::army || !DataGateway::player) return;
    const int trained = DataGateway::army->getTotalTrainedArmy();
    const int limit = DataGateway::player->getArmyLimit();
    try {
        populationText->text = fmt::format(fmt::runtime(populationFormat), trained, limit);
    } catch (const fmt::format_error&) {
        engine::Log::error("The population format \"" + populationFormat + "\" is not a format; using \"" +
                           kDefaultPopulationFormat + "\"");
        // The replacement is kept, so the retry below succeeds and later refreshes do not throw
        // and log again.
        populationFormat = kDefaultPopulationFormat;
        populationText->text = fmt::format(fmt::runtime(populationFormat), trained, limit);
    }
    // From rest each time, so that quick trainings never leave the line grown.
    const engine::Ref<engine::Entity> line(&populationText->entity());
    engine::Tween::cancel(line);
    line->setLocalScale({1, 1, 1});
    engine::Tween::punchScale(line, {0.5f, 0.5f, 0.0f}, 1.0f).setIgnoreTimeScale();
    showSlotAffordability();
}

void ArmyPopupHandler::OnArmyTrained(ArmyType) {
    updatePopulationInfo();
    // Room in the army is shared by both kinds: one training can fill it for the other shop too.
    if (swordmanShop) swordmanShop->UpdateAffordability();
    if (archerShop) archerShop->UpdateAffordability();
}

// A raised limit can reopen training in both shops, so their buttons are judged again along with
// the population line.
void ArmyPopupHandler::OnArmySlotChanged(int) {
    updatePopulationInfo();
    if (swordmanShop) swordmanShop->UpdateAffordability();
    if (archerShop) archerShop->UpdateAffordability();
}

// The cap is tested before the purchase, so that a player at the limit hears about the cap and not
// about gold. A false result from addArmySlot is reported as missing gold. Nothing is redrawn
// here; that is left to the limit and gold handlers.
void ArmyPopupHandler::OnAddButtonPress() {
    if (!DataGateway::player) return;
    if (DataGateway::player->armySlotsFull()) {
        UiManager::Instance().showInfoPopup(kArmySlotsFull);
        return;
    }
    if (!DataGateway::player->addArmySlot(-1)) UiManager::Instance().showInfoPopup("Not enough gold to add new slot");
}

void ArmyPopupHandler::OnCloseButtonPress() { UiManager::Instance().showArmyPopup(false); }

void ArmyPopupHandler::showGold() {
    if (goldText && DataGateway::player) goldText->text = std::to_string(DataGateway::player->GetGold());
}

// Judges gold alone, and gold equal to the price is enough; the slot cap is tested on the press.
void ArmyPopupHandler::showSlotAffordability() {
    if (!addButton || !DataGateway::player) return;
    const bool buyable = DataGateway::player->GetGold() >= Global::SLOT_PRICE;
    ShopLook::paintButton(&addButton->entity(), addButtonColor, addButtonTextColor, buyable);
}
