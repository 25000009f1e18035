#pragma once

#include <algorithm>
#include <limits>

#include "platform/engine/Color.h"
#include "platform/engine/Entity.h"
#include "platform/engine/Math.h"

namespace engine {

class RenderContext;

// Axis-aligned box in world units.
struct Bounds {
    Vec2 min;
    Vec2 max;

    // A box that holds nothing: overlaps nothing, and grows to the first point it is given.
    static constexpr Bounds empty() {
        constexpr float big = std::numeric_limits<float>::max();
        return {{big, big}, {-big, -big}};
    }
    constexpr bool isEmpty() const { return min.x > max.x || min.y > max.y; }
    constexpr bool overlaps(const Bounds& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y;
    }
    constexpr bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    void encapsulate(Vec2 p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    Bounds expanded(float margin) const {
        if (isEmpty()) return *this;
        return {{min.x - margin, min.y - margin}, {max.x + margin, max.y + margin}};
    }
};

// Base of everything drawn in the world (sprites, shapes, lines, text). Renderers draw in
// sortingOrder, then tree order. Its world bounds decide whether its entity is in a camera's
// view: when every renderer of an entity has left every camera's view, the entity's components
// get onLeaveView (also headless).
class Renderer : public Component {
    ENGINE_COMPONENT(Renderer, Component)
public:
    Color color = Color::white();  // tint; skeleton animations and tweens drive it
    int sortingOrder = 0;

    static void reflect(Reflect<Renderer>& r) {
        r.field("color", &Renderer::color).field("sortingOrder", &Renderer::sortingOrder);
    }

    // The world box around what draw() covers; empty when it draws nothing. Cheap enough to ask
    // every frame of every renderer (view checks need it headless too).
    virtual Bounds worldBounds() const = 0;
    // Draws for one camera; called only when worldBounds() overlaps that camera's view.
    virtual void draw(RenderContext& context) const = 0;
};

}  // namespace engine
