/*
 * Keeps the checkmark's active flag equal to isOn. Refreshing and enabling also apply it, which
 * picks up an isOn written directly, though without raising the event.
 */
#include "platform/ui/UIToggle.h"

namespace engine {

void UIToggle::reflect(Reflect<UIToggle>& r) {
    r.field("isOn", &UIToggle::isOn).field("checkmark", &UIToggle::checkmark);
}

void UIToggle::setIsOn(bool on) {
    if (on == isOn) return;
    setIsOnWithoutNotify(on);
    onValueChanged.raise(isOn);
}

void UIToggle::setIsOnWithoutNotify(bool on) {
    isOn = on;
    showCheckmark();
}

void UIToggle::onEnable() { showCheckmark(); }

void UIToggle::showCheckmark() {
    Entity* mark = checkmark.get();
    // Calls setActive only on a difference, since refresh runs this repeatedly.
    if (mark && mark->activeSelf() != isOn) mark->setActive(isOn);
}

}  // namespace engine
