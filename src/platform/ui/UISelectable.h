#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"
#include "platform/ui/UIGraphic.h"
#include "platform/ui/UiLook.h"

namespace engine {

// Base of the widgets the pointer works (buttons, toggles, input fields). The event system finds
// it from the graphic hit (on its own entity or a child's) and moves it through its states; each
// state tints the target graphic (its own entity's graphic unless set) and a pressed one is drawn
// a little smaller. A click is a press and a release over the same widget; a widget that is not
// interactable shows the disabled tint and takes no clicks, though it still hides what is below.
class UISelectable : public Component {
    ENGINE_COMPONENT(UISelectable, Component)
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    Ref<UIGraphic> targetGraphic;
    Color normalColor = UiLook::normalTint;
    Color highlightedColor = UiLook::highlightedTint;
    Color pressedColor = UiLook::pressedTint;
    Color disabledColor = UiLook::disabledTint;
    float pressedScale = UiLook::pressedScale;

    static void reflect(Reflect<UISelectable>& r);

    State state() const { return state_; }
    // The graphic the states tint: targetGraphic, or the one on this entity.
    UIGraphic* graphic() const;
    Color tintFor(State state) const;

protected:
    friend class UiSystem;

    // A click landed on it (it is interactable). Called by the event system only.
    virtual void onPointerClick() {}
    // Once a frame after the pointer was routed: keep what it shows in step with its values.
    virtual void refresh() {}

    void onDisable() override;

private:
    void setState(State state);

    State state_ = State::Normal;
};

}  // namespace engine
