/*
 * Checks that polygon outlines are cut into convex pieces that tile them, that unusable outlines
 * are refused with an exact message, and that point containment follows a concave edge. Good
 * outlines go through decompose, whose pieces are lists of indices into the outline it returns;
 * helpers turn these back into corners so that turns and areas can be measured. Bad outlines must
 * give their message and no pieces.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/PolygonGeometry.h"

using engine::PolygonGeometry;
using engine::Vec2;

namespace {

using Outline = std::vector<Vec2>;

// The indices refer to d.outline, not to the points passed in: a clockwise input is turned round,
// and then the same index can mean another corner.
std::vector<Vec2> cornersOf(const PolygonGeometry::Decomposition& d, const std::vector<int>& piece) {
    std::vector<Vec2> out;
    for (int i : piece) out.push_back(d.outline[static_cast<std::size_t>(i)]);
    return out;
}

// Takes each corner with its next two, wrapping at the end, and rejects a right turn. The small
// negative limit lets straight corners and float rounding pass. Only turns are looked at, so the
// caller checks corner count and area itself.
bool isConvexCounterClockwise(const std::vector<Vec2>& ring) {
    for (std::size_t i = 0, n = ring.size(); i < n; ++i) {
        const Vec2 a = ring[i], b = ring[(i + 1) % n], c = ring[(i + 2) % n];
        if (Vec2::cross(b - a, c - b) < -1e-5f) return false;
    }
    return true;
}

struct GoodCase {
    const char* name;
    Outline points;
};

class PolygonGeometryDecomposeTest : public ::testing::TestWithParam<GoodCase> {};

TEST_P(PolygonGeometryDecomposeTest, PiecesAreConvexWithinEightCornersAndTileTheOutline) {
    const Outline& points = GetParam().points;
    const PolygonGeometry::Decomposition d = PolygonGeometry::decompose(points);
    ASSERT_TRUE(d.ok()) << d.error;
    EXPECT_GT(PolygonGeometry::signedArea(d.outline), 0.0f) << "the outline is made counter-clockwise";
    float total = 0.0f;
    for (const auto& piece : d.pieces) {
        const std::vector<Vec2> corners = cornersOf(d, piece);
        EXPECT_GE(corners.size(), 3u);
        EXPECT_LE(corners.size(), static_cast<std::size_t>(PolygonGeometry::kMaxPieceCorners));
        EXPECT_TRUE(isConvexCounterClockwise(corners));
        total += PolygonGeometry::signedArea(corners);
    }
    // The pieces follow the returned counter-clockwise outline, but the input may be clockwise:
    // SquareClockwise has signed area -1, so its absolute value is compared.
    EXPECT_NEAR(total, std::fabs(PolygonGeometry::signedArea(points)), 1e-3f);
}

// Corners alternate between radius 3 and 1, so star(5) has 10 corners, 36 degrees apart, with a
// concave one between each two tips.
Outline star(int tips) {
    Outline out;
    for (int i = 0; i < 2 * tips; ++i) {
        const float r = i % 2 == 0 ? 3.0f : 1.0f;
        const float a = 3.14159265f * static_cast<float>(i) / static_cast<float>(tips);
        out.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return out;
}

Outline comb(int teeth) {  // a base with teeth along the top: concave, 4 corners a tooth
    Outline out{{0, 0}, {static_cast<float>(2 * teeth - 1), 0}};
    for (int t = teeth - 1; t >= 0; --t) {
        const float x = static_cast<float>(2 * t);
        out.push_back({x + 1, 1});
        out.push_back({x + 1, 3});
        out.push_back({x, 3});
        // For t = 0 this would be (0, 1), a needless corner on the straight left edge.
        if (t > 0) out.push_back({x, 1});
    }
    // In comb(5) this drops (9, 1), which leaves 20 corners and an area of 19: a 9 by 1 base and
    // five 1 by 2 teeth.
    out.erase(out.begin() + 2);  // the first tooth's inner corner sits on the right edge
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    PolygonGeometry, PolygonGeometryDecomposeTest,
    ::testing::Values(
        GoodCase{"Triangle", {{0, 0}, {2, 0}, {0, 2}}}, GoodCase{"SquareClockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
        GoodCase{"Notch", {{0, 0}, {2, 0}, {2, 2}, {1, 0.5f}, {0, 2}}},
        GoodCase{
            "ConvexTwelveGon",
            [] {
                Outline o;
                // The angle step is about pi / 6. The ring is convex already, so only the limit on
                // corners per piece can force a cut.
                for (int i = 0; i < 12; ++i)
                    o.push_back({std::cos(0.5236f * static_cast<float>(i)), std::sin(0.5236f * static_cast<float>(i))});
                return o;
            }()},
        GoodCase{"Star", star(5)}, GoodCase{"Comb", comb(5)},
        GoodCase{"StraightAndRepeatedCorners", {{0, 0}, {1, 0}, {2, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}},
        GoodCase{"TinyAndFar", {{1000, 1000}, {1000.01f, 1000}, {1000.01f, 1000.01f}}}),
    [](const auto& param) { return std::string(param.param.name); });

struct BadCase {
    const char* name;
    Outline points;
    const char* error;
};

class PolygonGeometryRejectTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(PolygonGeometryRejectTest, UnusableOutlinesAreAClearError) {
    const PolygonGeometry::Decomposition d = PolygonGeometry::decompose(GetParam().points);
    EXPECT_EQ(d.error, GetParam().error);
    EXPECT_TRUE(d.pieces.empty());
}

// BowTie's signed area also sums to zero, as its two halves cancel, yet it must be reported as
// crossing itself: zero area alone cannot choose the message.
INSTANTIATE_TEST_SUITE_P(
    PolygonGeometry, PolygonGeometryRejectTest,
    ::testing::Values(
        BadCase{"None", {}, "has 0 point(s); a polygon needs at least 3"},
        BadCase{"TwoPoints", {{0, 0}, {1, 1}}, "has 2 point(s); a polygon needs at least 3"},
        BadCase{"Collinear", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, "has no area (its points lie on one line)"},
        BadCase{"OnePointThrice", {{1, 1}, {1, 1}, {1, 1}}, "has no area (its points lie on one line)"},
        BadCase{"BowTie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, "has an outline that crosses or touches itself"},
        BadCase{"NotANumber", {{0, 0}, {1, 0}, {NAN, 1}}, "has a point that is not a finite number"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(PolygonGeometry, ContainsFollowsTheOutlineIntoItsNotch) {
    const Outline notch{{0, 0}, {2, 0}, {2, 2}, {1, 0.5f}, {0, 2}};
    EXPECT_TRUE(PolygonGeometry::contains(notch, {0.3f, 1.5f}));
    EXPECT_TRUE(PolygonGeometry::contains(notch, {1.0f, 0.25f}));
    EXPECT_FALSE(PolygonGeometry::contains(notch, {1.0f, 1.5f}));
    EXPECT_TRUE(PolygonGeometry::contains(notch, {2.0f, 1.0f})) << "an edge counts as inside";
    EXPECT_FALSE(PolygonGeometry::contains(notch, {3.0f, 1.0f}));
}

}  // namespace
