/*
 * Describes a rectangle, in the entity's local units, to the shape builder and tests points
 * against it; setSize() calls shapeChanged() because the shapes depend on the size.
 */
#include "platform/physics/BoxCollider2D.h"

#include <cmath>

#include "platform/engine/Entity.h"
#include "platform/physics/ShapeBuilder.h"

namespace engine {

void BoxCollider2D::reflect(Reflect<BoxCollider2D>& r) { r.field("size", &BoxCollider2D::size_); }

void BoxCollider2D::setSize(Vec2 size) {
    size_ = size;
    shapeChanged();
}

void BoxCollider2D::buildShapes(ShapeBuilder& out) const {
    // Negated so that a NaN size is refused along with zero and negative ones.
    if (!(size_.x > 0.0f && size_.y > 0.0f)) {
        out.reportError("size must be above 0 on both axes");
        return;
    }
    const Vec2 h = size_ * 0.5f, o = offset();
    // Flattened by its entity's scale (a pop-in tween starts at 0), it collides nowhere for now.
    out.addConvex({o + Vec2{-h.x, -h.y}, o + Vec2{h.x, -h.y}, o + Vec2{h.x, h.y}, o + Vec2{-h.x, h.y}});
}

bool BoxCollider2D::containsWorldPoint(Vec2 worldPoint) const {
    // In local space with the offset removed, the box is centred on 0: a size of (2, 1) holds x
    // from -1 to 1 and y from -0.5 to 0.5, edges included.
    const Vec2 p = entity().inverseTransformPoint(worldPoint) - offset();
    return std::fabs(p.x) <= size_.x * 0.5f && std::fabs(p.y) <= size_.y * 0.5f;
}

}  // namespace engine
