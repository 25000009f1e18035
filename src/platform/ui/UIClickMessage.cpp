/*
 * Turns a button's click into a named message. Enabling subscribes to the button on the same
 * entity, each click runs send, and send asks receiver where to deliver. The subscription lasts
 * until disabling, which also drops the button.
 */
#include "ui/UIClickMessage.h"

#include "engine/Log.h"
#include "ui/UIButton.h"

namespace engine {

namespace {
bool answers(const Entity& e, const std::string& message) {
    for (const auto& c : e.components())
        if (c->typeInfo().findMessage(message)) return true;
    return false;
}
}  // namespace

void UIClickMessage::onEnable() {
    button_ = entity().getComponent<UIButton>();
    if (!button_) {
        Log::warning("UIClickMessage on " + entity().path() + " has no UIButton to listen to");
        return;
    }
    subscription_ = button_->onClick.subscribe([this] { send(); });
}

void UIClickMessage::onDisable() {
    if (button_) button_->onClick.unsubscribe(subscription_);
    button_.reset();
}

// A set target wins even when none of its components answers the message; the climb through the
// ancestors happens only without one.
Entity* UIClickMessage::receiver() const {
    if (Entity* t = target.get()) return t;
    for (Entity* e = &entity(); e; e = e->parent())
        if (answers(*e, message)) return e;
    return nullptr;
}

void UIClickMessage::send() {
    if (message.empty()) return;
    Entity* to = receiver();
    if (!to) {
        Log::warning("The button " + entity().path() + " sends " + message + " but nothing above it answers");
        return;
    }
    to->sendMessage(message);
}

}  // namespace engine
