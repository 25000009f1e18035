/*
 * Turns an authored outline into convex rings of corner indices that Box2D can take, and answers
 * point-in-polygon queries. decompose drives the work: it rejects bad input, cleans the outline,
 * checks it for crossings and area, makes it counter-clockwise, cuts it into triangles and merges
 * those into larger pieces. The order matters, since each stage relies on what the earlier ones
 * established. The pieces index the cleaned outline, not the authored points. Tolerances scale
 * with the outline's extent, and a failure leaves an error text with no outline or pieces.
 */
#include "platform/physics/PolygonGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <utility>

#include "platform/engine/Triangulator.h"

namespace engine {

namespace {
// Corners that turn by less than this (the sine of the angle) are straight: the outline runs on.
constexpr float kStraight = 1e-5f;
// Lengths below this share of the outline's size are float noise, not geometry.
constexpr float kRelativeTolerance = 1e-5f;

// The longer side of the bounding box: a 4 by 1 rectangle gives 4. The list must not be empty,
// because front() is read first.
float extentOf(const std::vector<Vec2>& points) {
    Vec2 lo = points.front(), hi = points.front();
    for (Vec2 p : points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return std::max(hi.x - lo.x, hi.y - lo.y);
}

bool allFinite(const std::vector<Vec2>& points) {
    return std::all_of(points.begin(), points.end(), [](Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

// Twice the signed area of triangle a-b-c, positive for a left turn, so thresholds compared with
// it are areas, not lengths.
float turn(Vec2 a, Vec2 b, Vec2 c) { return Vec2::cross(b - a, c - b); }

bool isStraight(Vec2 a, Vec2 b, Vec2 c) {
    const Vec2 u = b - a, v = c - b;
    // Scaling by both lengths compares the sine alone, whatever the edge sizes. A full reversal
    // also has sine 0 and counts as straight, as does an edge of zero length.
    return std::fabs(Vec2::cross(u, v)) <= kStraight * u.magnitude() * v.magnitude();
}

// -1, 0 or 1: which side of the line a-b the point p lies on, within eps (an area).
int side(Vec2 a, Vec2 b, Vec2 p, float eps) {
    const float d = Vec2::cross(b - a, p - a);
    return d > eps ? 1 : (d < -eps ? -1 : 0);
}

bool withinBox(Vec2 a, Vec2 b, Vec2 p, float tol) {
    return p.x >= std::min(a.x, b.x) - tol && p.x <= std::max(a.x, b.x) + tol && p.y >= std::min(a.y, b.y) - tol &&
           p.y <= std::max(a.y, b.y) + tol;
}

bool segmentsTouch(Vec2 a, Vec2 b, Vec2 c, Vec2 d, float tol, float eps) {
    const int s1 = side(c, d, a, eps), s2 = side(c, d, b, eps), s3 = side(a, b, c, eps), s4 = side(a, b, d, eps);
    if (s1 * s2 < 0 && s3 * s4 < 0) return true;
    // Being on the other segment's line is not enough: (0,0)-(1,0) and (2,0)-(3,0) are collinear,
    // yet no end lies within the other's box, so they do not touch.
    return (s1 == 0 && withinBox(c, d, a, tol)) || (s2 == 0 && withinBox(c, d, b, tol)) ||
           (s3 == 0 && withinBox(a, b, c, tol)) || (s4 == 0 && withinBox(a, b, d, tol));
}

bool isConvexRing(const std::vector<Vec2>& outline, const std::vector<int>& ring, float eps) {
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = outline[ring[(i + n - 1) % n]], b = outline[ring[i]], c = outline[ring[(i + 1) % n]];
        // Expects a counter-clockwise ring. Only right turns beyond eps fail; straight corners
        // pass.
        if (turn(a, b, c) < -eps) return false;
    }
    return true;
}

// The two pieces joined across their shared edge: p runs u then v, q runs v then u.
std::vector<int> joined(const std::vector<int>& p, const std::vector<int>& q, int u, int v) {
    std::vector<int> a = p, b = q;
    std::rotate(a.begin(), std::find(a.begin(), a.end(), v), a.end());  // v ... u
    std::rotate(b.begin(), std::find(b.begin(), b.end(), u), b.end());  // u ... v
    // Both shared corners are already in a, so only b's interior is added. Joining {0,2,3} and
    // {0,1,2} over u=0, v=2 rotates them to {2,3,0} and {0,1,2} and gives {2,3,0,1}.
    a.insert(a.end(), b.begin() + 1, b.end() - 1);
    return a;
}
}  // namespace

float PolygonGeometry::signedArea(const std::vector<Vec2>& points) {
    // Summed in double because large products far from the origin nearly cancel. Counter-clockwise
    // outlines come out positive: the unit square sums to 2 and returns 1.
    double twice = 0.0;
    for (std::size_t i = 0, n = points.size(); i < n; ++i) {
        const Vec2 a = points[i], b = points[(i + 1) % n];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return static_cast<float>(twice * 0.5);
}

// Even-odd test, so winding does not matter and the authored points can be passed uncleaned.
bool PolygonGeometry::contains(const std::vector<Vec2>& outline, Vec2 p) {
    if (outline.size() < 3) return false;
    bool inside = false;
    const float tol = extentOf(outline) * kRelativeTolerance;
    for (std::size_t i = 0, n = outline.size(), j = n - 1; i < n; j = i++) {
        const Vec2 a = outline[i], b = outline[j];
        // On the edge: inside, as Box2D's pieces (which share their edges) would say.
        const Vec2 ab = b - a;
        const float len2 = ab.sqrMagnitude();
        // Repeated points make an edge of zero length; t = 0 then measures the distance to a
        // instead of dividing by zero.
        const float t = len2 > 0.0f ? std::clamp(Vec2::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        if ((a + ab * t - p).sqrMagnitude() <= tol * tol) return true;
        // Counts edges crossed to the right of p. The uneven comparison counts a corner at p's
        // height once for two edges passing through it, and skips horizontal edges, which would
        // divide by zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
    }
    return inside;
}

std::vector<Vec2> PolygonGeometry::cleaned(const std::vector<Vec2>& points, float tolerance) {
    std::vector<Vec2> out = points;
    bool changed = true;
    // Removing a corner can bring others together or straighten an earlier one, so passes repeat
    // until nothing changes. The result may have fewer than three points, which the caller must
    // handle.
    while (changed && out.size() >= 3) {
        changed = false;
        std::vector<Vec2> unique;
        for (Vec2 p : out)
            if (unique.empty() || Vec2::distance(p, unique.back()) > tolerance) unique.push_back(p);
        while (unique.size() > 1 && Vec2::distance(unique.front(), unique.back()) <= tolerance) unique.pop_back();
        changed = unique.size() != out.size();
        out = std::move(unique);
        // Straight-on corners add nothing; a corner where the outline doubles back is a spike of no area.
        for (std::size_t i = 0; out.size() >= 3 && i < out.size();) {
            const std::size_t n = out.size();
            if (isStraight(out[(i + n - 1) % n], out[i], out[(i + 1) % n])) {
                // The next corner slides into i, so i stays. In (0,0), (2,0), (3,0), (2,0), (2,2),
                // (0,2) this removes the first (2,0), then the spike (3,0), leaving a square.
                out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
            } else {
                ++i;
            }
        }
    }
    return out;
}

bool PolygonGeometry::crossesItself(const std::vector<Vec2>& outline, float tolerance) {
    const std::size_t n = outline.size();
    const float eps = tolerance * extentOf(outline);
    for (std::size_t i = 0; i < n; ++i) {
        // Starts two edges on, since adjacent edges share a corner and would always touch.
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the closing corner
            if (segmentsTouch(outline[i], outline[(i + 1) % n], outline[j], outline[(j + 1) % n], tolerance, eps))
                return true;
        }
    }
    return false;
}

// Ear clipping over a counter-clockwise outline without crossings.
bool PolygonGeometry::triangulate(const std::vector<Vec2>& outline, float tolerance,
                                  std::vector<std::vector<int>>& out) {
    std::vector<std::array<int, 3>> triangles;
    const bool ok = Triangulator::earClip(outline, tolerance * extentOf(outline), triangles);
    // Copied even when clipping fails, so the caller must discard them on false.
    for (const auto& t : triangles) out.push_back({t[0], t[1], t[2]});
    return ok;
}

// Joins neighbouring pieces while the union stays convex and within Box2D's corner limit
// (Hertel-Mehlhorn): a handful of pieces instead of a triangle per corner.
void PolygonGeometry::mergeConvex(const std::vector<Vec2>& outline, float tolerance,
                                  std::vector<std::vector<int>>& pieces) {
    const float eps = tolerance * extentOf(outline);
    std::map<std::pair<int, int>, std::size_t> owner;  // directed edge -> piece
    auto claim = [&](std::size_t piece) {
        const auto& ring = pieces[piece];
        for (std::size_t i = 0; i < ring.size(); ++i) owner[{ring[i], ring[(i + 1) % ring.size()]}] = piece;
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) claim(i);
    std::vector<std::pair<int, int>> diagonals;
    // Outline edges have no reverse twin; interior diagonals have one, and first < second lists
    // each once.
    for (const auto& [edge, piece] : owner)
        if (edge.first < edge.second && owner.count({edge.second, edge.first})) diagonals.push_back(edge);

    for (const auto& [u, v] : diagonals) {
        const std::size_t pi = owner.at({u, v}), pj = owner.at({v, u});
        if (pi == pj) continue;
        std::vector<int> merged = joined(pieces[pi], pieces[pj], u, v);
        if (merged.size() > static_cast<std::size_t>(kMaxPieceCorners) || !isConvexRing(outline, merged, eps)) continue;
        owner.erase({u, v});
        owner.erase({v, u});
        pieces[pi] = std::move(merged);
        // Emptied rather than erased, because owner stores positions in pieces; claim then
        // redirects the absorbed edges to pi.
        pieces[pj].clear();
        claim(pi);
    }
    std::erase_if(pieces, [](const std::vector<int>& p) { return p.empty(); });
}

PolygonGeometry::Decomposition PolygonGeometry::decompose(const std::vector<Vec2>& points) {
    Decomposition d;
    if (points.size() < 3) {
        d.error = "has " + std::to_string(points.size()) + " point(s); a polygon needs at least 3";
        return d;
    }
    if (!allFinite(points)) {
        d.error = "has a point that is not a finite number";
        return d;
    }
    const float extent = extentOf(points);
    const float tolerance = extent * kRelativeTolerance;
    d.outline = cleaned(points, tolerance);
    const bool flat = !(extent > 0.0f) || d.outline.size() < 3;
    // Checked before the area: the bow-tie (0,0), (2,2), (2,0), (0,2) has lobes that cancel to 0
    // and would otherwise be reported as lying on one line.
    if (!flat && crossesItself(d.outline, tolerance)) {
        d.error = "has an outline that crosses or touches itself";
        d.outline.clear();
        return d;
    }
    // The threshold grows with the square of the size: an extent of 10 rejects areas up to 0.001.
    if (flat || std::fabs(signedArea(d.outline)) <= extent * extent * kRelativeTolerance) {
        d.error = "has no area (its points lie on one line)";
        d.outline.clear();
        return d;
    }
    // Must precede triangulation, which needs counter-clockwise order and stores indices that a
    // later reversal would invalidate.
    if (signedArea(d.outline) < 0.0f) std::reverse(d.outline.begin(), d.outline.end());
    if (!triangulate(d.outline, tolerance, d.pieces)) {
        d.error = "cannot be split into convex pieces";
        d.outline.clear();
        d.pieces.clear();
        return d;
    }
    mergeConvex(d.outline, tolerance, d.pieces);
    return d;
}

}  // namespace engine
