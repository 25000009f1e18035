#pragma once

#include <algorithm>

#include "platform/engine/Math.h"

namespace engine {

// A rectangle in UI reference units: min is the bottom-left corner, y grows upwards (the way
// anchors and anchored positions are written). Pixel rectangles are render's Rect, y down.
struct UiRect {
    Vec2 min;
    Vec2 max;

    constexpr Vec2 size() const { return max - min; }
    constexpr Vec2 center() const { return (min + max) * 0.5f; }
    // The point at a fraction of the rect: (0, 0) bottom-left, (1, 1) top-right.
    constexpr Vec2 at(Vec2 fraction) const {
        return {min.x + (max.x - min.x) * fraction.x, min.y + (max.y - min.y) * fraction.y};
    }
    constexpr bool contains(Vec2 p) const {
        return p.x >= std::min(min.x, max.x) && p.x <= std::max(min.x, max.x) && p.y >= std::min(min.y, max.y) &&
               p.y <= std::max(min.y, max.y);
    }
    constexpr bool operator==(const UiRect&) const = default;
};

}  // namespace engine
