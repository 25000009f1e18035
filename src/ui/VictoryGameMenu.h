#pragma once

#include "platform/engine/Entity.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"
#include "platform/ui/UIText.h"

// A label that shows the number of the level the player is on, written on its first frame.
class VictoryGameMenu final : public engine::Component {
    ENGINE_COMPONENT(VictoryGameMenu, engine::Component)
public:
    engine::Ref<engine::UIText> currentLevel;

    static void reflect(engine::Reflect<VictoryGameMenu>&) {}

protected:
    void onStart() override;
};
