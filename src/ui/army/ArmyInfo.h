#pragma once

#include <optional>

#include "core/ArmyInfoInterface.h"
#include "core/ArmyType.h"
#include "platform/engine/Entity.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"
#include "platform/ui/UIText.h"

// One row of the trained-army list: the avatar of a soldier kind at its level, its name and how
// many of it are trained.
class ArmyInfo final : public engine::Component {
    ENGINE_COMPONENT(ArmyInfo, engine::Component)
public:
    ArmyType type = ArmyType::unknown;
    int amount = 0;
    engine::Ref<engine::UIText> nameTextbox;
    engine::Ref<engine::UIText> amountTextbox;
    std::optional<ArmyInfoInterface> info;
    engine::Ref<engine::Entity> avatarContainer;

    static void reflect(engine::Reflect<ArmyInfo>& r);

    void Initdata(ArmyType aType, int trainedAmount, bool highlight);
    void updateDisplay(bool hightlight);
};
