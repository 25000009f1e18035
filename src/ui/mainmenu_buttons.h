#pragma once

#include "platform/engine/Entity.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"

// The main menu's button entities, named for the template and for whoever looks them up (the
// menu takes its test button out through it). No behaviour of its own.
class mainmenu_buttons final : public engine::Component {
    ENGINE_COMPONENT(mainmenu_buttons, engine::Component)
public:
    engine::Ref<engine::Entity> playButton;
    engine::Ref<engine::Entity> armyButton;
    engine::Ref<engine::Entity> optionButton;
    engine::Ref<engine::Entity> levelsButton;
    engine::Ref<engine::Entity> levelField;
    engine::Ref<engine::Entity> testButton;

    static void reflect(engine::Reflect<mainmenu_buttons>& r) {
        r.field("playButton", &mainmenu_buttons::playButton)
            .field("armyButton", &mainmenu_buttons::armyButton)
            .field("optionButton", &mainmenu_buttons::optionButton)
            .field("levelsButton", &mainmenu_buttons::levelsButton)
            .field("levelField", &mainmenu_buttons::levelField)
            .field("testButton", &mainmenu_buttons::testButton);
    }
};
