/*
 * Turns a button's click into a named message: the listener made on enable calls send(), which
 * looks the receiver up afresh each time, so a changed target or parent counts from the next
 * click.
 */
#include "platform/ui/ClickMessage.h"

#include "platform/engine/Log.h"
#include "platform/ui/UIButton.h"

namespace engine {

namespace {

bool answers(const Entity& e, const std::string& message) {
    for (const auto& c : e.components())
        if (c->typeInfo().findMessage(message)) return true;
    return false;
}

}  // namespace

void ClickMessage::onEnable() {
    button_ = entity().getComponent<UIButton>();
    if (!button_) {
        Log::warning("ClickMessage on " + entity().path() + " has no UIButton to listen to");
        return;
    }
    subscription_ = button_->onClick.listen([this] { send(); });
}

void ClickMessage::onDisable() {
    subscription_.reset();
    button_.reset();
}

Entity* ClickMessage::receiver() const {
    // A set target is returned without asking whether it answers the message; only the upward
    // search checks that.
    if (target) return target.get();
    for (Entity* e = &entity(); e; e = e->parent())
        if (answers(*e, message)) return e;
    return nullptr;
}

void ClickMessage::send() {
    Entity* to = receiver();
    if (!to) {
        Log::warning("Button " + entity().path() + ": nothing above it answers " + message);
        return;
    }
    to->sendMessage(message);
}

}  // namespace engine
