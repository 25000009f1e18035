#pragma once

#include "platform/engine/Component.h"

// Makes sure the interface takes input in every scene: on its first frame, a scene without a UI
// input dispatcher gets one from the template "Prefabs/EventSystem", under this entity.
class EventSystemInitial final : public engine::Component {
    ENGINE_COMPONENT(EventSystemInitial, engine::Component)
protected:
    void onStart() override;
};
