/*
 * Gives the physics world a circle to build fixtures from and tests points against that circle
 * directly, using the entity's current transform.
 */
#include "platform/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Entity.h"
#include "platform/physics/ShapeBuilder.h"

namespace engine {

void CircleCollider2D::reflect(Reflect<CircleCollider2D>& r) { r.field("radius", &CircleCollider2D::radius_); }

void CircleCollider2D::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

void CircleCollider2D::buildShapes(ShapeBuilder& out) const {
    // Negated so that a NaN radius is reported as well.
    if (!(radius_ > 0.0f)) {
        out.reportError("radius must be above 0");
        return;
    }
    out.addCircle(offset(), radius_);  // nothing while its entity is scaled to nothing
}

bool CircleCollider2D::containsWorldPoint(Vec2 worldPoint) const {
    const Affine2 map = Affine2::ofEntity(entity());
    // With radius 0.5 and axes of lengths 2 and 3, the world radius is 1.5.
    const float r = radius_ * std::max(map.ex.magnitude(), map.ey.magnitude());
    return (worldPoint - map.apply(offset())).sqrMagnitude() <= r * r;
}

}  // namespace engine
