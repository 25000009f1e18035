#pragma once

#include "engine/Entity.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "ui/UIText.h"

// A label that shows the number of the level the player is on, written on its first frame.
class VictoryGameMenu final : public engine::Component {
    ENGINE_COMPONENT(VictoryGameMenu, engine::Component)
public:
    engine::Ref<engine::UIText> currentLevel;

    static void reflect(engine::Reflect<VictoryGameMenu>&) {}

protected:
    void onStart() override;
};
