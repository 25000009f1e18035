#pragma once

#include <array>
#include <span>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

// The one polygon triangulator of the engine, shared by the physics (concave colliders are cut
// into convex Box2D pieces from its triangles) and the drawing (filled vector shapes).
class Triangulator final {
public:
    Triangulator() = delete;

    // Ear clipping of a counter-clockwise simple outline. eps is an area: corners turning by no
    // more than it are straight and no ear, and a corner within it of an ear's edge blocks the
    // ear. Corners left straight by earlier cuts are dropped (triangles of no area are not made).
    // Appends the triangles as index triples into the outline; false when it got stuck (the
    // outline crosses itself), with the triangles made until then.
    static bool earClip(std::span<const Vec2> outline, float eps, std::vector<std::array<int, 3>>& out);
    // Twice the signed area: positive for a counter-clockwise outline.
    static float turn(Vec2 a, Vec2 b, Vec2 c) { return Vec2::cross(b - a, c - b); }
};

}  // namespace engine
