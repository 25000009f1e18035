/*
 * Cuts a polygon into triangles by removing one convex corner at a time from a ring of outline
 * indices. Each cut emits a triangle and shortens the ring by one, until three corners remain.
 */
#include "platform/engine/Triangulator.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

namespace {
// -1, 0 or 1: which side of the line a-b the point p lies on, within eps (an area).
int side(Vec2 a, Vec2 b, Vec2 p, float eps) {
    const float d = Vec2::cross(b - a, p - a);
    return d > eps ? 1 : (d < -eps ? -1 : 0);
}

bool insideOrOnTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c, float eps) {
    return side(a, b, p, eps) >= 0 && side(b, c, p, eps) >= 0 && side(c, a, p, eps) >= 0;
}
}  // namespace

bool Triangulator::earClip(std::span<const Vec2> outline, float eps, std::vector<std::array<int, 3>>& out) {
    std::vector<int> ring(outline.size());
    std::iota(ring.begin(), ring.end(), 0);
    std::size_t start = 0;
    while (ring.size() > 3) {
        const std::size_t m = ring.size();
        bool clipped = false;
        for (std::size_t step = 0; step < m && !clipped; ++step) {
            // The square (0,0), (1,0), (1,1), (0,1) first tests corner 0 with neighbours 3 and 1:
            // turn is 1 and corner 2 lies outside, so {3, 0, 1} is cut and {1, 2, 3} remains.
            const std::size_t k = (start + step) % m;
            const int ia = ring[(k + m - 1) % m], ib = ring[k], ic = ring[(k + 1) % m];
            const Vec2 a = outline[ia], b = outline[ib], c = outline[ic];
            if (turn(a, b, c) <= eps) continue;  // reflex or straight: not an ear
            const bool blocked = std::any_of(ring.begin(), ring.end(), [&](int j) {
                return j != ia && j != ib && j != ic && insideOrOnTriangle(outline[j], a, b, c, eps);
            });
            if (blocked) continue;
            out.push_back({ia, ib, ic});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(k));
            // The next search begins at the corner after the cut one; if that was the last, the
            // modulo wraps to 0.
            start = k;
            clipped = true;
        }
        for (std::size_t k = 0; k < m && !clipped; ++k) {
            // Only corners left straight by earlier cuts: drop one (a triangle of no area).
            if (std::fabs(turn(outline[ring[(k + m - 1) % m]], outline[ring[k]], outline[ring[(k + 1) % m]])) <= eps) {
                ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(k));
                clipped = true;
            }
        }
        if (!clipped) return false;
    }
    // A flat remainder, or an outline of fewer than three points, adds nothing yet counts as
    // success.
    if (ring.size() == 3 && turn(outline[ring[0]], outline[ring[1]], outline[ring[2]]) > eps)
        out.push_back({ring[0], ring[1], ring[2]});
    return true;
}

}  // namespace engine
