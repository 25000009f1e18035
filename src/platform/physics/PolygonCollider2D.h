#pragma once

#include <vector>

#include "platform/physics/Collider2D.h"
#include "platform/physics/PolygonGeometry.h"

namespace engine {

// An outline of any number of corners (at least three), convex or concave, in the entity's local
// space. The points are kept exactly as authored; behind the scenes the outline is split into
// convex pieces for Box2D. An outline of one or two points, without area or crossing itself is an
// error line and collides nowhere; an empty one (not given yet) collides nowhere silently.
class PolygonCollider2D final : public Collider2D {
    ENGINE_COMPONENT(PolygonCollider2D, Collider2D)
public:
    static void reflect(Reflect<PolygonCollider2D>& r);

    const std::vector<Vec2>& points() const { return points_; }
    void setPoints(std::vector<Vec2> points);
    // The convex pieces the outline was split into (for tests and debug drawing).
    const PolygonGeometry::Decomposition& decomposition() const;

protected:
    void buildShapes(ShapeBuilder& out) const override;
    bool containsWorldPoint(Vec2 worldPoint) const override;

private:
    std::vector<Vec2> points_;
    // Split once per outline: loading fills points_ directly, so this is filled on first use.
    mutable PolygonGeometry::Decomposition decomposition_;
    mutable bool decomposed_ = false;
};

}  // namespace engine
