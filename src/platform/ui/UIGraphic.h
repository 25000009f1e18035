#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Reflect.h"
#include "platform/ui/UiPlacement.h"

namespace engine {

class Painter;

// Base of the UI's drawn widgets (images, texts). It draws in its entity's rect, in canvas order
// then tree order (parents under their children), and with `raycastTarget` it catches the pointer
// there: the topmost such graphic under the pointer is what the pointer is over, and it hides
// every widget beneath it. A button or toggle on the same entity or an ancestor takes its clicks.
class UIGraphic : public Component {
    ENGINE_COMPONENT(UIGraphic, Component)
public:
    Color color = Color::white();
    bool raycastTarget = true;

    static void reflect(Reflect<UIGraphic>& r);

    // Set by a button whose target graphic this is (its state's tint), or by an input field on
    // its text (placeholder dimming); multiplied with `color` when drawn.
    void setTint(Color tint) { tint_ = tint; }
    Color tint() const { return tint_; }
    Color drawColor() const;

    // Draws in output pixels at its placement.
    virtual void draw(Painter& painter, const UiPlacement& placement) const = 0;
    // Whether a point of the rect's own frame is on this graphic.
    virtual bool hitTest(Vec2 local, const UiPlacement& placement) const;

private:
    Color tint_ = Color::white();
};

}  // namespace engine
