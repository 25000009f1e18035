#pragma once

#include <string>

#include "platform/engine/Reflect.h"
#include "platform/ui/UIText.h"

// Names the level the main menu's play button starts ("Level 3"), or says that every level
// is done, kept up to date with the game manager.
class CurrentLevelLabel final : public engine::Component {
    ENGINE_COMPONENT(CurrentLevelLabel, engine::Component)
public:
    std::string format = "Next: Level {0}";
    std::string allDone = "Every level won!";

    static void reflect(engine::Reflect<CurrentLevelLabel>& r) {
        r.field("format", &CurrentLevelLabel::format).field("allDone", &CurrentLevelLabel::allDone);
    }

protected:
    void onFrame() override;
};
