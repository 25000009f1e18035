#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"
#include "platform/ui/UIText.h"

namespace engine {

// Sizes its entity's RectTransform to a text inside it, so that a box (a notice's backing)
// holds whatever text it is given: one line as wide as the text plus `padding` on each side, up
// to `maxWidth` (reference units), then wrapped lines as tall as they need. The text is measured
// at the size it is drawn at on the output, so it fits at every window size. Runs every frame;
// a text or a window that changes is followed at once.
class UIFitToText final : public Component {
    ENGINE_COMPONENT(UIFitToText, Component)
public:
    Ref<UIText> text;
    float maxWidth = 1100.0f;
    Vec2 padding{24.0f, 10.0f};

    static void reflect(Reflect<UIFitToText>& r) {
        r.field("text", &UIFitToText::text).field("maxWidth", &UIFitToText::maxWidth).field("padding", &UIFitToText::padding);
    }

    // Fits the box now (also done every frame).
    void fit();

protected:
    void onEnable() override { fit(); }
    void onFrame() override { fit(); }
};

}  // namespace engine
