#pragma once

#include <optional>
#include <string>

#include "core/ArmyStatInterface.h"
#include "core/ArmyType.h"
#include "platform/engine/Color.h"
#include "platform/engine/Entity.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

class ArmyShop;

// One card of an army shop: a soldier kind at one level, with its avatar, name and stats. The
// card of the kind's current level trains soldiers; the card of the next level unlocks it once
// the three enhancements of the current level are owned, and shows a lock until then.
class ArmyCard final : public engine::Component {
    ENGINE_COMPONENT(ArmyCard, engine::Component)
public:
    enum class CardMode { Upgrade = 0, Train = 1, Locked = 2 };

    CardMode cardMode = CardMode::Locked;
    int level = 1;
    ArmyType type = ArmyType::Swordman;
    ArmyStatInterface stats{0, 0, 0};
    int currentPrice = 0;
    engine::Ref<ArmyShop> cardOwner;
    // Faces of the button for each mode. The flat look draws faces as shapes: a sprite (resource
    // path of a picture) is optional, the face colour is what tells the two apart.
    std::string trainButtonSprite;
    std::string upgradeButtonSprite;
    engine::Color trainButtonColor = engine::Color::hex(0x3f7fdb);
    engine::Color upgradeButtonColor = engine::Color::hex(0xf6c744);
    engine::Color trainTextColor = engine::Color::white();
    engine::Color upgradeTextColor = engine::Color::hex(0x262630);
    engine::Ref<engine::Entity> avatarContainer;
    engine::Ref<engine::Entity> button;
    engine::Ref<engine::Entity> lockOverlay;
    engine::Ref<engine::UIText> buttonTextBox;
    engine::Ref<engine::UIText> priceTextbox;
    engine::Ref<engine::UIText> nameTextbox;
    engine::Ref<engine::UIText> atkBox;
    engine::Ref<engine::UIText> defBox;
    engine::Ref<engine::UIText> hpBox;
    bool isDataInitialized = false;

    static void reflect(engine::Reflect<ArmyCard>& r);

    void InitData(ArmyType armyType, int lvl, ArmyShop* owner);
    void firstTimeSetup();
    void UpdateDisplay();
    void SwitchMode(CardMode mode);
    void OnButtonPressed();

    // Greys the button while its purchase would be refused (not enough gold, or a full army for
    // training). It stays pressable, so that pressing it still says why.
    void showAffordability();
    // Whether the button's purchase would go through now.
    bool canBuy() const;

private:
    engine::Ref<engine::UIButton> uiButton_;
    engine::Ref<engine::UIImage> buttonImage_;
};
