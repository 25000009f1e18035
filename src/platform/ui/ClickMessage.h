#pragma once

#include <string>

#include "platform/engine/Entity.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"

namespace engine {

class UIButton;

// What a template's button does when clicked, written in the template: it sends `message` (a
// name the receiving component registered with Reflect::message) to `target`, or, with no
// target, to the nearest of its own entity and its ancestors that has a receiver of it. So a
// button deep in a screen template reaches the screen's component, or the interface root above
// it, without the template naming entities outside itself. No receiver anywhere is a warning.
class ClickMessage final : public Component {
    ENGINE_COMPONENT(ClickMessage, Component)
public:
    std::string message;
    Ref<Entity> target;

    static void reflect(Reflect<ClickMessage>& r) {
        r.field("message", &ClickMessage::message).field("target", &ClickMessage::target);
    }

    // Sends the message now, as a click does.
    void send();
    // The entity that receives the message now, or nullptr.
    Entity* receiver() const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    Ref<UIButton> button_;
    ScopedSubscription<> subscription_;
};

}  // namespace engine
