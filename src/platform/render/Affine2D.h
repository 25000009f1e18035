#pragma once

#include <algorithm>
#include <cmath>

#include "platform/engine/Entity.h"
#include "platform/engine/Math.h"
#include "platform/render/Renderer.h"

namespace engine {

// An entity's world transform in the plane, taken once per draw: walking the parents for every
// point of a circle would cost more than drawing it. The composed transform of positions,
// rotations and scales is affine; the entity keeps it cached between moves.
struct Affine2D {
    Vec2 origin;
    Vec2 xAxis{1.0f, 0.0f};  // where local (1, 0) goes, less the origin
    Vec2 yAxis{0.0f, 1.0f};

    static Affine2D of(const Entity& entity) {
        const Entity::WorldFrame& f = entity.worldFrame();
        return {f.origin, f.xAxis, f.yAxis};
    }
    constexpr Vec2 apply(Vec2 p) const { return origin + xAxis * p.x + yAxis * p.y; }
    // The larger stretch of the two axes: for widths and curve detail, which have no direction.
    float scale() const { return std::max(xAxis.magnitude(), yAxis.magnitude()); }
    // The world box around a local box.
    Bounds boundsOf(Vec2 localMin, Vec2 localMax) const {
        const Vec2 c[4] = {apply(localMin), apply({localMax.x, localMin.y}), apply(localMax),
                           apply({localMin.x, localMax.y})};
        Bounds b{c[0], c[0]};
        for (const Vec2& p : c) {
            b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
            b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
        }
        return b;
    }
};

}  // namespace engine
