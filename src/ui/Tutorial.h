#pragma once

#include "data/TutorialId.h"
#include "platform/engine/Component.h"

// A tutorial picture. For now only its ids exist: the player profile records which tutorials were
// watched by these numbers. The picture's behaviour comes with the UI screens.
class Tutorial final : public engine::Component {
    ENGINE_COMPONENT(Tutorial, engine::Component)
public:
    // The profile's numbering, under the picture's name for it.
    using id = TutorialId;
};
