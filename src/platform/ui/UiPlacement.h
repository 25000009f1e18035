#pragma once

#include <algorithm>
#include <optional>

#include "platform/render/Rect.h"
#include "platform/ui/UiMatrix.h"
#include "platform/ui/UiRect.h"

namespace engine {

// One UI entity laid out: its rect in its own frame, and the maps from that frame to its
// canvas's reference units and to output pixels (scale and rotation of it and its parents
// included). Worked out afresh whenever it is needed, so it never goes stale.
struct UiPlacement {
    UiRect rect;
    UiMatrix toCanvas;
    UiMatrix toPixels;

    // The rect's four corners in pixels, clockwise on the screen from the top-left.
    void pixelCorners(Vec2 (&out)[4]) const {
        out[0] = toPixels.apply({rect.min.x, rect.max.y});
        out[1] = toPixels.apply(rect.max);
        out[2] = toPixels.apply({rect.max.x, rect.min.y});
        out[3] = toPixels.apply(rect.min);
    }
    // The box around the rect in output pixels.
    Rect pixelBox() const {
        Vec2 c[4];
        pixelCorners(c);
        Vec2 lo = c[0], hi = c[0];
        for (const Vec2& p : c) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    // The box around the rect in the canvas's reference units.
    UiRect canvasBox() const {
        const Vec2 c[4] = {toCanvas.apply(rect.min), toCanvas.apply({rect.max.x, rect.min.y}), toCanvas.apply(rect.max),
                           toCanvas.apply({rect.min.x, rect.max.y})};
        UiRect box{c[0], c[0]};
        for (const Vec2& p : c) {
            box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y)};
            box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y)};
        }
        return box;
    }
    Vec2 pixelCenter() const { return toPixels.apply(rect.center()); }
    // A pixel in the rect's own frame; nothing when the widget is squashed flat.
    std::optional<Vec2> toLocal(Vec2 pixel) const {
        const std::optional<UiMatrix> inv = toPixels.inverse();
        if (!inv) return std::nullopt;
        return inv->apply(pixel);
    }
    // Output pixels per unit of the rect's frame, along its height (text sizes, line widths).
    float pixelsPerUnit() const { return toPixels.yAxis.magnitude(); }
};

}  // namespace engine
