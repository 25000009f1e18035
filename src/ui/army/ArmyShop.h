#pragma once

#include <optional>

#include "core/ArmyInfoInterface.h"
#include "core/ArmyType.h"
#include "data/ArmyUpgradeData.h"
#include "platform/engine/Entity.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"
#include "platform/ui/UIText.h"

class ArmyCard;

// The shop of one soldier kind in the army popup: the card of the kind's current level (train),
// the card of the next level (unlock) and the three enhancement boxes of the current level.
// Everything it shows is read again from the saved army on each refresh.
class ArmyShop final : public engine::Component {
    ENGINE_COMPONENT(ArmyShop, engine::Component)
public:
    ArmyType type = ArmyType::Swordman;
    int maxLevel = 6;
    engine::Ref<engine::UIText> shopTitle;
    std::optional<ArmyInfoInterface> armyInfo;
    // The gateway's own record, set by each refresh (valid as long as the saved army is).
    ArmyUpgradeData* upgradeInfo = nullptr;
    engine::Ref<ArmyCard> currentCard;
    engine::Ref<ArmyCard> nextCard;
    bool isMaxReached = false;

    static void reflect(engine::Reflect<ArmyShop>& r);

    void FillData();
    void UpgradeEnhanceLevel();
    void UpdateEnhanceLevelDisplay(int enhanceLevel);

    // Greys or restores every buy button of the shop for the player's gold and army room now.
    void UpdateAffordability();

protected:
    // Gold changes while the shop is shown re-judge which purchases the player can make.
    void onEnable() override;
    void onDisable() override;

private:
    engine::ScopedSubscription<> goldChanged_;
};
