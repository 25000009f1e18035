#pragma once

#include "platform/physics/Collider2D.h"

namespace engine {

// A circle around the offset. Under a non-uniform scale it stays round, with its radius scaled by
// the larger of the two axis scales.
class CircleCollider2D final : public Collider2D {
    ENGINE_COMPONENT(CircleCollider2D, Collider2D)
public:
    static void reflect(Reflect<CircleCollider2D>& r);

    float radius() const { return radius_; }
    void setRadius(float radius);

protected:
    void buildShapes(ShapeBuilder& out) const override;
    bool containsWorldPoint(Vec2 worldPoint) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
