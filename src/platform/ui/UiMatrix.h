#pragma once

#include <cmath>
#include <optional>

#include "platform/engine/Math.h"

namespace engine {

// A 2D affine map (origin plus where the two unit axes go). UI layout chains one per
// RectTransform, from a widget's own frame to its canvas and on to output pixels, so scale and
// rotation tweens on any UI entity carry its children along.
struct UiMatrix {
    Vec2 origin;
    Vec2 xAxis{1.0f, 0.0f};
    Vec2 yAxis{0.0f, 1.0f};

    static constexpr UiMatrix identity() { return {}; }
    // Scale, then rotation (degrees, counter-clockwise in a y-up frame), both about the pivot.
    static UiMatrix aroundPivot(Vec2 pivot, float degrees, Vec2 scale) {
        const float r = degrees * kDegToRad;
        const float c = std::cos(r), s = std::sin(r);
        UiMatrix m;
        m.xAxis = {scale.x * c, scale.x * s};
        m.yAxis = {-scale.y * s, scale.y * c};
        m.origin = pivot - m.xAxis * pivot.x - m.yAxis * pivot.y;
        return m;
    }

    constexpr Vec2 apply(Vec2 p) const { return origin + xAxis * p.x + yAxis * p.y; }
    constexpr Vec2 applyVector(Vec2 v) const { return xAxis * v.x + yAxis * v.y; }
    // This map after `inner`: (a * b).apply(p) == a.apply(b.apply(p)).
    constexpr UiMatrix operator*(const UiMatrix& inner) const {
        return {apply(inner.origin), applyVector(inner.xAxis), applyVector(inner.yAxis)};
    }
    // None when the map squashes everything onto a line (a widget scaled to zero).
    std::optional<UiMatrix> inverse() const {
        const float det = xAxis.x * yAxis.y - yAxis.x * xAxis.y;
        if (std::fabs(det) < 1e-12f) return std::nullopt;
        const Vec2 ix{yAxis.y / det, -xAxis.y / det};
        const Vec2 iy{-yAxis.x / det, xAxis.x / det};
        UiMatrix inv{{}, ix, iy};
        inv.origin = -(inv.applyVector(origin));
        return inv;
    }
};

}  // namespace engine
