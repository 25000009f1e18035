#include "platform/physics/ShapeBuilder.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Entity.h"

namespace engine {

namespace {
// Box2D welds corners closer than half a linear slop; keep well clear of that.
constexpr float kWeld = b2_linearSlop;
constexpr float kMinArea = b2_linearSlop * b2_linearSlop;
// Box2D is made for objects of a few metres; a shape reaching farther than this from its body
// (a scale of 1e20 in a file) would give it an infinite area and mass, on which Box2D aborts.
constexpr float kFarthest = 1.0e6f;

bool withinReach(Vec2 q) { return std::abs(q.x) <= kFarthest && std::abs(q.y) <= kFarthest; }

float cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) { return b2Cross(a - o, b - o); }

// Andrew's monotone chain: counter-clockwise, straight-on corners dropped.
std::vector<b2Vec2> convexHull(std::vector<b2Vec2> pts) {
    std::sort(pts.begin(), pts.end(), [](b2Vec2 a, b2Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<b2Vec2> hull(2 * pts.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
        hull[k++] = pts[i];
    }
    for (std::size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
        hull[k++] = pts[i];
    }
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

std::vector<b2Vec2> welded(const std::vector<b2Vec2>& ring) {
    std::vector<b2Vec2> out;
    for (b2Vec2 p : ring)
        if (out.empty() || b2Distance(p, out.back()) > kWeld) out.push_back(p);
    while (out.size() > 1 && b2Distance(out.front(), out.back()) <= kWeld) out.pop_back();
    return out;
}

float area(const std::vector<b2Vec2>& ring) {
    float twice = 0.0f;
    for (std::size_t i = 0; i < ring.size(); ++i) twice += b2Cross(ring[i], ring[(i + 1) % ring.size()]);
    return 0.5f * twice;
}
}  // namespace

Affine2 Affine2::ofEntity(const Entity& e) {
    const Vec2 o = e.transformPoint({0.0f, 0.0f});
    return {o, e.transformPoint({1.0f, 0.0f}) - o, e.transformPoint({0.0f, 1.0f}) - o};
}

Affine2 Affine2::toBodyFrameOf(const Entity& e) {
    const Vec2 p = e.position().xy();
    const float r = -e.rotation() * kDegToRad;
    const float c = std::cos(r), s = std::sin(r);
    // rotate by -angle after moving the body's origin to 0
    const Vec2 ex{c, s}, ey{-s, c};
    return {ex * -p.x + ey * -p.y, ex, ey};
}

Affine2 Affine2::then(const Affine2& next) const {
    return {next.apply(origin), next.ex * ex.x + next.ey * ex.y, next.ex * ey.x + next.ey * ey.y};
}

bool ShapeBuilder::addCircle(Vec2 localCenter, float localRadius) {
    const float scale = std::max(map_.ex.magnitude(), map_.ey.magnitude());
    const float radius = localRadius * scale;
    if (!(radius >= kWeld) || !(radius <= kFarthest)) return false;
    const Vec2 c = map_.apply(localCenter);
    if (!withinReach(c)) return false;
    b2CircleShape circle;
    circle.m_p.Set(c.x, c.y);
    circle.m_radius = radius;
    circles_.push_back(circle);
    return true;
}

bool ShapeBuilder::addConvex(const std::vector<Vec2>& localCorners) {
    std::vector<b2Vec2> pts;
    for (Vec2 p : localCorners) {
        const Vec2 q = map_.apply(p);
        if (!withinReach(q)) return false;  // NaN fails it too
        pts.emplace_back(q.x, q.y);
    }
    if (pts.size() < 3) return false;
    const std::vector<b2Vec2> ring = welded(convexHull(pts));
    if (ring.size() < 3 || ring.size() > static_cast<std::size_t>(b2_maxPolygonVertices) || area(ring) < kMinArea)
        return false;
    b2PolygonShape polygon;
    polygon.Set(ring.data(), static_cast<int32>(ring.size()));
    polygons_.push_back(polygon);
    return true;
}

}  // namespace engine
