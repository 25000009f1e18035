#pragma once

#include "platform/engine/Component.h"

// A tutorial picture. For now only its ids exist: the player profile records which tutorials were
// watched by these numbers. The picture's behaviour comes with the UI screens.
class Tutorial final : public engine::Component {
    ENGINE_COMPONENT(Tutorial, engine::Component)
public:
    // Saved in the player file by number: never renumber.
    enum class id {
        mainmenu_1 = 0,
        mainmenu_2 = 1,
        armyshop_1 = 2,
        armyshop_2 = 3,
        armyshop_3 = 4,
        ingame_1 = 5,
        ingame_2 = 6
    };
};
