#pragma once

#include "engine/Color.h"
#include "engine/Entity.h"
#include "engine/Math.h"

namespace engine {

class RenderContext;

// Axis-aligned box in world units.
struct Bounds {
    Vec2 min;
    Vec2 max;
    bool overlaps(const Bounds& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y;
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

    virtual Bounds worldBounds() const = 0;
    virtual void draw(RenderContext& context) const = 0;
};

}  // namespace engine
