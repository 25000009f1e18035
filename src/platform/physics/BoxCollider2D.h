#pragma once

#include "platform/physics/Collider2D.h"

namespace engine {

// A rectangle of the given size (in the entity's local units) centred on the offset.
class BoxCollider2D final : public Collider2D {
    ENGINE_COMPONENT(BoxCollider2D, Collider2D)
public:
    static void reflect(Reflect<BoxCollider2D>& r);

    Vec2 size() const { return size_; }
    void setSize(Vec2 size);

protected:
    void buildShapes(ShapeBuilder& out) const override;
    bool containsWorldPoint(Vec2 worldPoint) const override;

private:
    Vec2 size_{1.0f, 1.0f};
};

}  // namespace engine
