#pragma once

#include "platform/engine/Entity.h"
#include "platform/engine/Event.h"

namespace engine {
class Collider2D;
}

// Forwards other colliders entering and leaving this entity's trigger to subscribers, so that a
// component elsewhere (the rope, on the hook's parent) can react to a child's trigger.
class EventInvoker final : public engine::Component {
    ENGINE_COMPONENT(EventInvoker, engine::Component)
public:
    engine::Event<engine::Collider2D&> OnEventTriggerEnter2D;
    engine::Event<engine::Collider2D&> OnEventTriggerExit2D;

protected:
    void onTriggerEnter(engine::Collider2D& other) override { OnEventTriggerEnter2D.raise(other); }
    void onTriggerExit(engine::Collider2D& other) override { OnEventTriggerExit2D.raise(other); }
};
