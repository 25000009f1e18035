#pragma once

#include "platform/render/Rect.h"
#include "platform/ui/UiMatrix.h"
#include "platform/ui/UiRect.h"

namespace engine {

// Where one canvas's reference units land on the output: its root rect (reference units, from
// (0, 0) at the bottom-left to `size`) and the pixels per unit it is drawn at.
struct CanvasSpace {
    float scale = 1.0f;  // output pixels per reference unit
    Vec2 size;           // the root rect's size in reference units
    Vec2 bottomLeft;     // the output pixel of the root rect's bottom-left corner

    UiRect rootRect() const { return {{0.0f, 0.0f}, size}; }
    // Reference units (y up) to output pixels (y down).
    UiMatrix toPixels() const { return {bottomLeft, {scale, 0.0f}, {0.0f, -scale}}; }
    Rect pixelRect() const { return {bottomLeft.x, bottomLeft.y - size.y * scale, size.x * scale, size.y * scale}; }
};

}  // namespace engine
