#pragma once

#include <vector>

#include "platform/engine/Reflect.h"
#include "platform/render/Palette.h"
#include "platform/render/Renderer.h"

namespace engine {

// A thick line with round joins and caps through world points that its owner replaces every
// frame (a rope, a trail), in `color`, with the look's outline around it when `outline` is on.
class Polyline final : public Renderer {
    ENGINE_COMPONENT(Polyline, Renderer)
public:
    std::vector<Vec2> points;  // world units
    float width = 0.1f;
    bool outline = false;
    Color outlineColor = Palette::outline;
    float outlineWidth = Palette::thinOutlineWidth;  // on each side of the line

    static void reflect(Reflect<Polyline>& r) {
        r.field("points", &Polyline::points)
            .field("width", &Polyline::width)
            .field("outline", &Polyline::outline)
            .field("outlineColor", &Polyline::outlineColor)
            .field("outlineWidth", &Polyline::outlineWidth);
    }

    void setPoints(std::vector<Vec2> newPoints) { points = std::move(newPoints); }
    const std::vector<Vec2>& getPoints() const { return points; }

    Bounds worldBounds() const override;
    void draw(RenderContext& context) const override;
};

}  // namespace engine
