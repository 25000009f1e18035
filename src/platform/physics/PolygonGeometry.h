#pragma once

#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

// Outlines as level authors draw them (any number of corners, concave, either winding) turned
// into what Box2D can simulate: convex pieces of at most eight corners. Box2D's own polygon set-up
// computes a hull instead, which would fill every notch, and aborts on more than eight corners.
class PolygonGeometry final {
public:
    PolygonGeometry() = delete;

    static constexpr int kMaxPieceCorners = 8;

    struct Decomposition {
        std::string error;                     // why the outline cannot be used; empty when it can
        std::vector<Vec2> outline;             // without repeated corners and straight-on corners, counter-clockwise
        std::vector<std::vector<int>> pieces;  // convex, counter-clockwise, indices into outline
        bool ok() const { return error.empty(); }
    };

    static Decomposition decompose(const std::vector<Vec2>& points);
    // Positive for a counter-clockwise outline.
    static float signedArea(const std::vector<Vec2>& points);
    // Even-odd rule over the outline as given; a point on an edge counts as inside.
    static bool contains(const std::vector<Vec2>& outline, Vec2 p);

private:
    static std::vector<Vec2> cleaned(const std::vector<Vec2>& points, float tolerance);
    static bool crossesItself(const std::vector<Vec2>& outline, float tolerance);
    static bool triangulate(const std::vector<Vec2>& outline, float tolerance, std::vector<std::vector<int>>& out);
    static void mergeConvex(const std::vector<Vec2>& outline, float tolerance, std::vector<std::vector<int>>& pieces);
};

}  // namespace engine
