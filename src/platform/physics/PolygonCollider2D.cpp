#include "platform/physics/PolygonCollider2D.h"

#include "platform/engine/Entity.h"
#include "platform/physics/ShapeBuilder.h"

namespace engine {

void PolygonCollider2D::reflect(Reflect<PolygonCollider2D>& r) { r.field("points", &PolygonCollider2D::points_); }

void PolygonCollider2D::setPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    decomposed_ = false;
    shapeChanged();
}

const PolygonGeometry::Decomposition& PolygonCollider2D::decomposition() const {
    if (!decomposed_) {
        decomposition_ = PolygonGeometry::decompose(points_);
        decomposed_ = true;
    }
    return decomposition_;
}

void PolygonCollider2D::buildShapes(ShapeBuilder& out) const {
    // Added from code and given its points right after: no outline yet is not a mistake.
    if (points_.empty()) return;
    const PolygonGeometry::Decomposition& d = decomposition();
    if (!d.ok()) {
        out.reportError("the polygon " + d.error);
        return;
    }
    std::vector<Vec2> corners;
    for (const std::vector<int>& piece : d.pieces) {
        corners.clear();
        for (int i : piece) corners.push_back(d.outline[static_cast<std::size_t>(i)] + offset());
        out.addConvex(corners);  // a sliver too thin to matter (or a piece scaled to nothing) is left out
    }
}

bool PolygonCollider2D::containsWorldPoint(Vec2 worldPoint) const {
    if (!decomposition().ok()) return false;
    return PolygonGeometry::contains(points_, entity().inverseTransformPoint(worldPoint) - offset());
}

}  // namespace engine
