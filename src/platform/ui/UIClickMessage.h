#pragma once

#include <string>

#include "engine/Entity.h"
#include "engine/Event.h"
#include "engine/Reflect.h"
#include "engine/Ref.h"

namespace engine {

class UIButton;

// What a button does, written in the template rather than in code: each click of the UIButton on
// its entity sends `message` (Entity::sendMessage) to `target`. Without a target the message goes
// to the nearest entity, this one or an ancestor, with a component that answers it, so a screen's
// template can bind its buttons to the screen's own component, or to the interface root above it,
// without knowing where it will be instanced.
class UIClickMessage final : public Component {
    ENGINE_COMPONENT(UIClickMessage, Component)
public:
    Ref<Entity> target;
    std::string message;

    static void reflect(Reflect<UIClickMessage>& r) {
        r.field("target", &UIClickMessage::target).field("message", &UIClickMessage::message);
    }

    // Sends the message now, as a click does.
    void send();
    // Where the message goes: the target, or the nearest answering entity upwards; nullptr when
    // nothing answers it.
    Entity* receiver() const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    Ref<UIButton> button_;
    Subscription subscription_;
};

}  // namespace engine
