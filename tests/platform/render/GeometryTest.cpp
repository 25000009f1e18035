/*
 * Checks the outline maths behind filled shapes and the layout of sliced and tiled images, without
 * a world or a renderer. Triangulation is judged by its properties rather than by exact indices:
 * the number of triangles, their total area and whether their centres lie inside the outline. The
 * two helpers at the top work that out independently of Geometry. The image tests read the pieces
 * by position, so they also fix the order in which pieces are listed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/render/Geometry.h"
#include "platform/render/ImageLayout.h"

namespace {

using engine::Geometry;
using engine::ImageLayout;
using engine::Vec2;

struct PolygonCase {
    const char* name;
    std::vector<Vec2> points;
};

// Half the cross product of two sides, made positive so that winding does not matter: (0,0),
// (2,0), (2,2) gives 4 / 2 = 2.
float triangleArea(Vec2 a, Vec2 b, Vec2 c) { return std::abs(Vec2::cross(b - a, c - a)) * 0.5f; }

// Counts how often a ray from p towards larger x crosses the outline; an odd count means inside.
// The y test is strict on one side only, so a corner shared by two edges is not counted twice, and
// a level edge is skipped before its zero height could be divided by. Points exactly on an edge
// may fall either way.
bool insidePolygon(Vec2 p, const std::vector<Vec2>& poly) {
    bool inside = false;
    // j trails i by one and starts at the last point, so the closing edge is tested too.
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            inside = !inside;
    }
    return inside;
}

// Ground outlines as levels draw them: convex and not, either winding, with flat stretches.
const PolygonCase kPolygons[] = {
    {"square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
    {"L, counter-clockwise", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}},
    {"L, clockwise", {{0, 3}, {1, 3}, {1, 1}, {3, 1}, {3, 0}, {0, 0}}},
    {"U-shaped valley", {{0, 0}, {6, 0}, {6, 4}, {4, 4}, {4, 1}, {2, 1}, {2, 4}, {0, 4}}},
    {"star", {{0, 3}, {1, 1}, {3, 1}, {1.5f, -0.5f}, {2, -3}, {0, -1.5f}, {-2, -3}, {-1.5f, -0.5f}, {-3, 1}, {-1, 1}}},
    {"with collinear points", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 2}, {1, 1}, {0, 1}}},
};

TEST(GeometryTest, TrianglesCoverEveryPolygonExactlyOnce) {
    for (const PolygonCase& c : kPolygons) {
        SCOPED_TRACE(c.name);
        std::vector<int> indices;
        Geometry::triangulate(c.points, indices);
        ASSERT_EQ(indices.size() % 3, 0u);
        // A simple outline of n points splits into n - 2 triangles: the L has 6 points and gives
        // 4. Points on a straight stretch are counted as well.
        EXPECT_EQ(indices.size() / 3, c.points.size() - 2);
        float area = 0.0f;
        for (std::size_t i = 0; i < indices.size(); i += 3) {
            const Vec2 a = c.points[indices[i]], b = c.points[indices[i + 1]], d = c.points[indices[i + 2]];
            area += triangleArea(a, b, d);
            const Vec2 centroid = (a + b + d) / 3.0f;
            // Collinear points can yield triangles without area, whose centre lies on the outline,
            // where insidePolygon has no firm answer.
            if (triangleArea(a, b, d) > 1e-6f) {
                EXPECT_TRUE(insidePolygon(centroid, c.points)) << "a triangle outside";
            }
        }
        // For the L this is 3 * 1 + 1 * 2 = 5. The absolute value is needed because the list holds
        // both windings.
        EXPECT_NEAR(area, std::abs(Geometry::signedArea(c.points)), 1e-4f);
    }
}

TEST(GeometryTest, BrokenOutlinesStillGiveTriangles) {
    std::vector<int> indices;
    Geometry::triangulate(std::vector<Vec2>{{0, 0}, {1, 1}}, indices);
    EXPECT_TRUE(indices.empty());
    // The outline crosses itself at (1, 1) and its two halves cancel to a signed area of 0, so
    // only the index count and range can be checked.
    const std::vector<Vec2> bowTie{{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    Geometry::triangulate(bowTie, indices);
    EXPECT_EQ(indices.size(), 6u);
    for (int i : indices) EXPECT_TRUE(i >= 0 && i < 4);
}

TEST(GeometryTest, CurvesGetMoreSegmentsWhenTheyAreLargerOnScreen) {
    const float circle = 2.0f * 3.14159265f;
    EXPECT_GE(Geometry::arcSegments(0.0f, circle), 8);
    EXPECT_LT(Geometry::arcSegments(5.0f, circle), Geometry::arcSegments(100.0f, circle));
    EXPECT_LE(Geometry::arcSegments(1e6f, circle), 160);
    // Each chord stays within half a pixel of a circle of 100 pixels.
    const int n = Geometry::arcSegments(100.0f, circle);
    // The gap between a chord and its arc is r * (1 - cos(half the step)). For a radius of 100 it
    // takes 32 segments to get below 0.5: 32 give about 0.48, 31 about 0.51.
    EXPECT_LT(100.0f * (1.0f - std::cos(circle / static_cast<float>(n) / 2.0f)), 0.5f);
}

TEST(GeometryTest, RoundedRectsKeepTheirBoxAndClampTheRadius) {
    std::vector<Vec2> outline;
    // Centre and size, so the box runs from (-1, 0) to (3, 2).
    Geometry::roundedRect({1, 1}, {4, 2}, 5.0f, 4, outline);  // radius more than half the height
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (Vec2 p : outline) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    EXPECT_NEAR(minX, -1.0f, 1e-5f);
    EXPECT_NEAR(maxX, 3.0f, 1e-5f);
    EXPECT_NEAR(minY, 0.0f, 1e-5f);
    EXPECT_NEAR(maxY, 2.0f, 1e-5f);
    EXPECT_GT(Geometry::signedArea(outline), 0.0f) << "counter-clockwise";
    EXPECT_TRUE(Geometry::isConvex(outline));
}

TEST(ImageLayoutTest, NineSlicesKeepTheCornersAndStretchTheMiddle) {
    std::vector<ImageLayout::Piece> pieces;
    ImageLayout::sliced({0, 0}, {100, 50}, {10, 10, 10, 10}, {8, 8, 8, 8}, {32, 32}, pieces);
    ASSERT_EQ(pieces.size(), 9u);
    EXPECT_EQ(pieces[0].min, (Vec2{0, 0}));
    EXPECT_EQ(pieces[0].max, (Vec2{10, 10}));
    // The border is 8 of the picture's 32 pixels, 0.25, though it is drawn 10 wide. The middle
    // piece takes the remaining 16 of 32, hence its uv width of 0.5.
    EXPECT_FLOAT_EQ(pieces[0].uv.w, 0.25f);
    EXPECT_EQ(pieces[4].min, (Vec2{10, 10}));
    EXPECT_EQ(pieces[4].max, (Vec2{90, 40}));
    EXPECT_FLOAT_EQ(pieces[4].uv.x, 0.25f);
    EXPECT_FLOAT_EQ(pieces[4].uv.w, 0.5f);
    EXPECT_EQ(pieces[8].max, (Vec2{100, 50}));

    pieces.clear();  // narrower than its borders: they shrink and the middle column goes
    // Borders of 10 + 10 do not fit in a width of 10, so each is halved to 5. Two columns by three
    // rows remain.
    ImageLayout::sliced({0, 0}, {10, 50}, {10, 10, 10, 10}, {8, 8, 8, 8}, {32, 32}, pieces);
    EXPECT_EQ(pieces.size(), 6u);
    EXPECT_FLOAT_EQ(pieces[0].max.x, 5.0f);
}

TEST(ImageLayoutTest, TilesRepeatFromTheTopLeftAndCutTheLastOnes) {
    std::vector<ImageLayout::Piece> pieces;
    ImageLayout::tiled({0, 0}, {5, 2}, {2, 2}, pieces);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[2].min, (Vec2{4, 0}));
    EXPECT_EQ(pieces[2].max, (Vec2{5, 2}));
    // The third tile starts at 4 and has 1 of its 2 units left, so it shows half the picture.
    EXPECT_FLOAT_EQ(pieces[2].uv.w, 0.5f);
    pieces.clear();
    // Uncapped, this would ask for a million tiles along each axis.
    ImageLayout::tiled({0, 0}, {1000, 1000}, {0.001f, 0.001f}, pieces);
    EXPECT_LE(pieces.size(), static_cast<std::size_t>(ImageLayout::kMostTiles));
}

}  // namespace
