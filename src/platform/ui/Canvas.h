#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Reflect.h"
#include "platform/ui/CanvasSpace.h"

namespace engine {

// How a canvas's reference resolution is scaled to the output.
//   Fit                 the whole reference rectangle stays visible, as large as it fits (on a
//                       wider screen that is matching the height, on a narrower one the width)
//   MatchWidthOrHeight  between matching the width (0) and the height (1), see matchWidthOrHeight
//   ConstantPixelSize   one reference unit is one pixel
enum class CanvasScaleMode { Fit, MatchWidthOrHeight, ConstantPixelSize };

// The root of a screen-space UI. Its descendants with a RectTransform are laid out in reference
// units inside its root rect, which is centred on the output. Without `letterbox` the root rect
// spans the whole output (the reference rectangle in the middle, extra room on the longer side),
// so widgets anchored to an edge or corner stay on the screen's edge or corner; with it the root
// rect is the reference rectangle itself and the rest of the screen is bars (drawn in
// `letterboxColor` when that is not transparent). Canvases draw over the world, lower
// sortingOrder first, equal orders in tree order; a Canvas below another one is a root of its own.
class Canvas final : public Component {
    ENGINE_COMPONENT(Canvas, Component)
public:
    Vec2 referenceResolution{1280.0f, 720.0f};
    CanvasScaleMode scaleMode = CanvasScaleMode::Fit;
    float matchWidthOrHeight = 1.0f;  // MatchWidthOrHeight: 0 width, 1 height, between on a log scale
    bool letterbox = false;
    Color letterboxColor = Color::clear();
    int sortingOrder = 0;

    static void reflect(Reflect<Canvas>& r);

    // The canvas on an output of this size (pixels).
    CanvasSpace space(Vec2 outputSize) const;
    // Pixels per reference unit on that output.
    float scaleFactor(Vec2 outputSize) const;

private:
    Vec2 reference() const;
};

}  // namespace engine
