#include "platform/render/Geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "platform/engine/Triangulator.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kChordError = 0.35f;  // pixels

// Twice the signed area of the triangle: > 0 when a, b, c turn counter-clockwise.
float turn(Vec2 a, Vec2 b, Vec2 c) { return Vec2::cross(b - a, c - b); }

void fan(const std::vector<int>& order, std::vector<int>& indices) {
    for (std::size_t i = 1; i + 1 < order.size(); ++i) {
        indices.push_back(order[0]);
        indices.push_back(order[i]);
        indices.push_back(order[i + 1]);
    }
}

}  // namespace

int Geometry::arcSegments(float radiusPixels, float angle) {
    angle = std::abs(angle);
    const int fewest = std::max(1, static_cast<int>(std::ceil(angle / (kPi / 4.0f))));
    const int most = std::max(fewest, static_cast<int>(std::ceil(angle / (2.0f * kPi) * 160.0f)));
    if (!(radiusPixels > kChordError)) return fewest;
    const float step = 2.0f * std::acos(1.0f - kChordError / radiusPixels);
    return std::clamp(static_cast<int>(std::ceil(angle / step)), fewest, most);
}

void Geometry::rect(Vec2 center, Vec2 size, std::vector<Vec2>& out) {
    const Vec2 h = size * 0.5f;
    out.push_back({center.x - h.x, center.y - h.y});
    out.push_back({center.x + h.x, center.y - h.y});
    out.push_back({center.x + h.x, center.y + h.y});
    out.push_back({center.x - h.x, center.y + h.y});
}

void Geometry::ellipse(Vec2 center, Vec2 radii, int segments, std::vector<Vec2>& out) {
    segments = std::max(3, segments);
    for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        out.push_back({center.x + radii.x * std::cos(a), center.y + radii.y * std::sin(a)});
    }
}

void Geometry::roundedRect(Vec2 center, Vec2 size, float radius, int segmentsPerCorner, std::vector<Vec2>& out) {
    const Vec2 h{std::abs(size.x) * 0.5f, std::abs(size.y) * 0.5f};
    radius = std::clamp(radius, 0.0f, std::min(h.x, h.y));
    if (radius <= 0.0f) {
        rect(center, size, out);
        return;
    }
    segmentsPerCorner = std::max(1, segmentsPerCorner);
    // Corner centres counter-clockwise from the bottom right, each arc a quarter turn.
    const Vec2 corners[4] = {{h.x - radius, -h.y + radius},
                             {h.x - radius, h.y - radius},
                             {-h.x + radius, h.y - radius},
                             {-h.x + radius, -h.y + radius}};
    // Where the radius takes a whole side, two arcs meet in one point: keep it once, or the
    // outline gets a zero-length edge whose rounding noise reads as a concave corner.
    const std::size_t first = out.size();
    const float tooClose = radius * 1e-4f;
    auto add = [&](Vec2 p) {
        if (out.size() > first && Vec2::distance(out.back(), p) < tooClose) return;
        out.push_back(p);
    };
    for (int c = 0; c < 4; ++c) {
        const float start = -kPi / 2.0f + static_cast<float>(c) * kPi / 2.0f;
        for (int i = 0; i <= segmentsPerCorner; ++i) {
            const float a = start + (kPi / 2.0f) * static_cast<float>(i) / static_cast<float>(segmentsPerCorner);
            add(center + corners[c] + Vec2{std::cos(a), std::sin(a)} * radius);
        }
    }
    if (out.size() - first > 1 && Vec2::distance(out.back(), out[first]) < tooClose) out.pop_back();
}

float Geometry::signedArea(std::span<const Vec2> polygon) {
    float area = 0.0f;
    for (std::size_t i = 0, n = polygon.size(); i < n; ++i) area += Vec2::cross(polygon[i], polygon[(i + 1) % n]);
    return area * 0.5f;
}

bool Geometry::isConvex(std::span<const Vec2> polygon) {
    const std::size_t n = polygon.size();
    if (n < 3) return false;
    int sign = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = polygon[i], b = polygon[(i + 1) % n], c = polygon[(i + 2) % n];
        const float t = turn(a, b, c);
        // Relative to the edges: a flat corner between long edges is still flat.
        if (std::abs(t) <= 1e-6f * (b - a).magnitude() * (c - b).magnitude()) continue;
        const int s = t > 0.0f ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return sign != 0;
}

void Geometry::triangulate(std::span<const Vec2> polygon, std::vector<int>& indices) {
    const std::size_t n = polygon.size();
    if (n < 3) return;
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    if (isConvex(polygon)) {
        fan(order, indices);
        return;
    }
    // The physics' ear clipping, on the outline turned counter-clockwise.
    const bool reversed = signedArea(polygon) < 0.0f;
    std::vector<Vec2> ccw(polygon.begin(), polygon.end());
    if (reversed) std::reverse(ccw.begin(), ccw.end());
    std::vector<std::array<int, 3>> triangles;
    const bool clipped = Triangulator::earClip(ccw, 0.0f, triangles);
    // A simple outline is covered exactly; one that crosses itself is not (a bow tie has no area
    // at all), and is filled as a fan instead.
    const float area = std::abs(signedArea(polygon));
    float covered = 0.0f;
    for (const auto& t : triangles) covered += 0.5f * std::abs(Triangulator::turn(ccw[t[0]], ccw[t[1]], ccw[t[2]]));
    if (!clipped || !(area > 0.0f) || std::abs(covered - area) > 1e-3f * area) {
        fan(order, indices);
        return;
    }
    const int last = static_cast<int>(n) - 1;
    for (const auto& t : triangles)
        for (int i : t) indices.push_back(reversed ? last - i : i);
}

}  // namespace engine
