/*
 * Turns a widget's interaction state into a tint on its graphic. UiSystem, a friend, can move the
 * state through setState, which stores it and pushes the matching colour; disabling drops the
 * widget from UiSystem and resets the state.
 */
#include "platform/ui/UISelectable.h"

#include "platform/engine/Entity.h"
#include "platform/ui/UiSystem.h"

namespace engine {

void UISelectable::reflect(Reflect<UISelectable>& r) {
    r.field("interactable", &UISelectable::interactable)
        .field("targetGraphic", &UISelectable::targetGraphic)
        .field("normalColor", &UISelectable::normalColor)
        .field("highlightedColor", &UISelectable::highlightedColor)
        .field("pressedColor", &UISelectable::pressedColor)
        .field("disabledColor", &UISelectable::disabledColor)
        .field("pressedScale", &UISelectable::pressedScale);
}

UIGraphic* UISelectable::graphic() const {
    if (UIGraphic* g = targetGraphic.get()) return g;
    return getComponent<UIGraphic>();
}

Color UISelectable::tintFor(State s) const {
    switch (s) {
        case State::Highlighted:
            return highlightedColor;
        case State::Pressed:
            return pressedColor;
        case State::Disabled:
            return disabledColor;
        case State::Normal:
        default:
            return normalColor;
    }
}

// The graphic is looked up afresh on each call, so after targetGraphic changes, the new one is
// tinted at the next call and the old one keeps its last tint. Without a graphic only the state
// changes.
void UISelectable::setState(State s) {
    state_ = s;
    if (UIGraphic* g = graphic()) g->setTint(tintFor(s));
}

void UISelectable::onDisable() {
    // Shown again later, it starts out untouched rather than stuck pressed.
    if (UiSystem* ui = UiSystem::current()) ui->forget(*this);
    // This comes after forget, so the reset state is the one that remains.
    setState(interactable ? State::Normal : State::Disabled);
}

}  // namespace engine
