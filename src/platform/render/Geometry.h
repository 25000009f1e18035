#pragma once

#include <span>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

// Outlines of the vector shapes and their triangulation, in any 2D space (local units or
// pixels). Shapes come out counter-clockwise in a y-up space.
class Geometry final {
public:
    Geometry() = delete;

    // Segments for an arc of this radius (in pixels) and angle (radians) so that no chord strays
    // more than about a third of a pixel from the true curve.
    static int arcSegments(float radiusPixels, float angle);

    static void rect(Vec2 center, Vec2 size, std::vector<Vec2>& out);
    static void ellipse(Vec2 center, Vec2 radii, int segments, std::vector<Vec2>& out);
    // The radius is clamped to half the shorter side.
    static void roundedRect(Vec2 center, Vec2 size, float radius, int segmentsPerCorner, std::vector<Vec2>& out);

    static float signedArea(std::span<const Vec2> polygon);
    static bool isConvex(std::span<const Vec2> polygon);
    // Triangles of a simple polygon (convex or not, either winding) as indices into it. A
    // self-intersecting outline still gives triangles (a fan), never a failure.
    static void triangulate(std::span<const Vec2> polygon, std::vector<int>& indices);
};

}  // namespace engine
