#pragma once

#include "platform/engine/Math.h"
#include "platform/render/Renderer.h"

namespace engine {

// The one place where world units become output pixels: an orthographic view centred on the
// camera, `pixelsPerUnit` pixels for one world unit, y up in the world and down on the screen.
struct ViewTransform {
    Vec2 center;             // world point at the middle of the output
    float pixelsPerUnit = 1.0f;
    Vec2 outputSize{1.0f, 1.0f};

    constexpr Vec2 toPixels(Vec2 world) const {
        return {outputSize.x * 0.5f + (world.x - center.x) * pixelsPerUnit,
                outputSize.y * 0.5f - (world.y - center.y) * pixelsPerUnit};
    }
    constexpr Vec2 toWorld(Vec2 pixel) const {
        return {center.x + (pixel.x - outputSize.x * 0.5f) / pixelsPerUnit,
                center.y - (pixel.y - outputSize.y * 0.5f) / pixelsPerUnit};
    }
    constexpr Bounds bounds() const {
        const Vec2 half = outputSize * (0.5f / pixelsPerUnit);
        return {center - half, center + half};
    }
};

}  // namespace engine
