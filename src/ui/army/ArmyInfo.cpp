/*
 * Fills one row with a soldier kind's avatar, name and trained count. Initdata stores the values,
 * keeps its own copy of the kind's configuration and then calls updateDisplay, which draws from
 * those fields. The avatar's level is not passed in but read from the saved army at drawing time.
 */
#include "ui/army/ArmyInfo.h"

#include "core/TransformEx.h"
#include "data/DataGateway.h"
#include "level/GameManager.h"
#include "platform/tween/Tween.h"
#include "ui/army/ShopLook.h"

void ArmyInfo::reflect(engine::Reflect<ArmyInfo>& r) { r.field("avatarContainer", &ArmyInfo::avatarContainer); }

void ArmyInfo::Initdata(ArmyType aType, int trainedAmount, bool highlight) {
    type = aType;
    amount = trainedAmount;
    nameTextbox = ShopLook::textAt(entity(), "Name");
    amountTextbox = ShopLook::textAt(entity(), "Amount");
    const ArmyInfoInterface* config = GameManager::Instance().getArmyConfig(type);
    // A kind without a configuration clears info, so the name of an earlier kind is not written
    // again.
    if (config)
        info = *config;
    else
        info.reset();
    if (!avatarContainer) avatarContainer = entity().findChild("AvatarContainer");
    updateDisplay(highlight);
}

void ArmyInfo::updateDisplay(bool hightlight) {
    if (avatarContainer && DataGateway::army) {
        TransformEx::Clear(*avatarContainer);
        GameManager::Instance().InstantiateArmyAvatar(type, DataGateway::army->getCurrentUpgradeLevel(type),
                                                      avatarContainer.get());
    }
    if (nameTextbox && info) nameTextbox->text = info->name;
    if (amountTextbox) amountTextbox->text = "x" + std::to_string(amount);
    // The punch ignores the time scale, so it plays even while game time is stopped.
    if (hightlight)
        engine::Tween::punchScale(engine::Ref<engine::Entity>(&entity()), {1.0f, 1.0f, 0.0f}, 0.7f).setIgnoreTimeScale();
}
