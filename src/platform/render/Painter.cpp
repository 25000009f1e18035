/*
 * Turns shapes, lines and pictures in output pixels into one growing batch of triangles that share
 * a picture, and hands that batch to the back end when it has to end. Fills and strokes come down
 * to addVertex and addTriangle, after useImage has made sure the batch has the right picture.
 * Strokes run in a fixed order: keepDistinct picks the usable points, mitreJoins works out the
 * shared corners, then segments and discs are added. Text skips the batch and goes straight to the
 * back end, so drawText flushes first.
 */
#include "platform/render/Painter.h"

#include <algorithm>
#include <cmath>

#include "platform/render/FontCache.h"
#include "platform/render/Geometry.h"
#include "platform/render/ImageLayout.h"
#include "platform/render/Palette.h"

namespace engine {

namespace {
// Tested only between shapes, so a batch may pass this by the size of its last shape.
constexpr std::size_t kFlushAtVertices = 1 << 16;
constexpr float kPi = 3.14159265358979323846f;
// A join is mitred when the mitre strays less than this from a round join (in pixels): smooth
// curves such as a sagging rope then need no circle at every point.
constexpr float kRoundEnough = 0.25f;
// As a ratio of mitre length to half width: a mitre is refused once cosHalf falls below 1/4, a
// turn of roughly 151 degrees.
constexpr float kMitreLimit = 4.0f;  // a sharper corner is drawn round, never as a long spike

// A quarter turn that keeps the length: (1, 0) becomes (0, 1).
Vec2 perpendicular(Vec2 d) { return {-d.y, d.x}; }

// Top-left, top-right, bottom-right, bottom-left: the order drawImageQuad expects.
std::array<Vec2, 4> corners(Vec2 min, Vec2 max) { return {min, Vec2{max.x, min.y}, max, Vec2{min.x, max.y}}; }
}  // namespace

Painter::Painter(RenderBackend& backend) : backend_(backend) {}

// The waiting batch is dropped, not drawn, since the clear would cover it.
void Painter::clear(Color color) {
    vertices_.clear();
    indices_.clear();
    backend_.clear(color);
}

// image_ stays set, so later shapes with the same picture carry on without another change.
void Painter::flush() {
    if (!indices_.empty()) backend_.drawTriangles(vertices_, indices_, image_);
    vertices_.clear();
    indices_.clear();
}

// Call this before taking any vertex index: a flush empties vertices_, and indices taken earlier
// would then point at the wrong vertices.
void Painter::useImage(const ImagePtr& image) {
    if (image != image_) {
        // Has to come before image_ changes, because the waiting triangles belong to the old
        // picture.
        flush();
        image_ = image;
    }
    if (vertices_.size() > kFlushAtVertices) flush();
}

// The returned index holds only until the next flush.
int Painter::addVertex(Vec2 p, Color color, Vec2 uv) {
    vertices_.push_back(SDL_Vertex{{p.x, p.y}, toSdlColor(color), {uv.x, uv.y}});
    return static_cast<int>(vertices_.size()) - 1;
}

void Painter::addTriangle(int a, int b, int c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
}

void Painter::fillRect(const Rect& rect, Color color) {
    const auto c = corners(rect.min(), rect.max());
    fillPolygon(c, color);
}

void Painter::fillRoundedRect(const Rect& rect, float radius, Color color) {
    points_.clear();
    // Segments for a quarter circle, as each corner covers a quarter turn.
    const int segments = Geometry::arcSegments(radius, kPi / 2.0f);
    Geometry::roundedRect(rect.center(), {rect.w, rect.h}, radius, segments, points_);
    fillPolygon(points_, color);
}

void Painter::fillCircle(Vec2 center, float radius, Color color) {
    // Written as a negation so that a NaN radius is refused too.
    if (!(radius > 0.0f) || color.a <= 0.0f) return;
    useImage(nullptr);
    const int segments = Geometry::arcSegments(radius, 2.0f * kPi);
    const int middle = addVertex(center, color);
    const int first = middle + 1;
    for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        addVertex(center + Vec2{std::cos(a), std::sin(a)} * radius, color);
        // The remainder closes the fan: with 8 segments the last triangle joins rim points 7 and
        // 0.
        addTriangle(middle, first + i, first + (i + 1) % segments);
    }
}

void Painter::fillPolygon(std::span<const Vec2> points, Color color) {
    if (color.a <= 0.0f) return;
    fillTriangulated(points, nullptr, color);
}

// With fewer colours than points, the whole shape takes the first colour, or white if there are
// none, because fillTriangulated reads one colour for every point.
void Painter::fillPolygon(std::span<const Vec2> points, std::span<const Color> colors) {
    if (colors.size() < points.size()) {
        fillTriangulated(points, nullptr, colors.empty() ? Color::white() : colors[0]);
        return;
    }
    fillTriangulated(points, colors.data(), Color::white());
}

void Painter::fillTriangulated(std::span<const Vec2> points, const Color* colors, Color color) {
    if (points.size() < 3) return;
    useImage(nullptr);
    triangles_.clear();
    Geometry::triangulate(points, triangles_);
    // Read after useImage, which may have emptied the batch. With 100 vertices waiting, the
    // polygon's point 2 becomes vertex 102.
    const int base = static_cast<int>(vertices_.size());
    for (std::size_t i = 0; i < points.size(); ++i) addVertex(points[i], colors ? colors[i] : color);
    for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3)
        addTriangle(base + triangles_[i], base + triangles_[i + 1], base + triangles_[i + 2]);
}

void Painter::strokeRect(const Rect& rect, float width, Color color) {
    const auto c = corners(rect.min(), rect.max());
    strokePolygon(c, width, color, false);
}

// The outline is passed on as a view of points_, so nothing that stroke calls, fillCircle
// included, may touch points_.
void Painter::strokeRoundedRect(const Rect& rect, float radius, float width, Color color) {
    points_.clear();
    Geometry::roundedRect(rect.center(), {rect.w, rect.h}, radius, Geometry::arcSegments(radius, kPi / 2.0f), points_);
    strokePolygon(points_, width, color, false);
}

void Painter::strokeCircle(Vec2 center, float radius, float width, Color color) {
    points_.clear();
    Geometry::ellipse(center, {radius, radius}, Geometry::arcSegments(radius, 2.0f * kPi), points_);
    strokePolygon(points_, width, color, false);
}

void Painter::strokePolygon(std::span<const Vec2> points, float width, Color color, bool roundJoins) {
    stroke(points, width, nullptr, color, LineStyle{roundJoins, false, true});
}

void Painter::drawLine(Vec2 a, Vec2 b, float width, Color color, bool roundCaps) {
    const Vec2 points[2] = {a, b};
    stroke(points, width, nullptr, color, LineStyle{false, roundCaps, false});
}

void Painter::drawPolyline(std::span<const Vec2> points, float width, Color color, const LineStyle& style) {
    stroke(points, width, nullptr, color, style);
}

void Painter::drawPolyline(std::span<const Vec2> points, float width, std::span<const Color> colors,
                           const LineStyle& style) {
    if (colors.size() < points.size()) {
        stroke(points, width, nullptr, colors.empty() ? Color::white() : colors[0], style);
        return;
    }
    stroke(points, width, colors.data(), Color::white(), style);
}

// A thick line: one quad per segment; where two segments meet, either shared mitre corners
// (no overlap, so translucent lines blend evenly) or a round join disc.
void Painter::stroke(std::span<const Vec2> points, float width, const Color* colors, Color color,
                     const LineStyle& style) {
    // Also refuses a NaN width.
    if (!(width > 0.0f)) return;
    const std::size_t n = keepDistinct(points, style.closed);
    if (n == 0) return;
    // With only two distinct points, closing would draw the same segment there and back, so the
    // line is treated as open.
    const bool closed = style.closed && n >= 3;
    const float half = width * 0.5f;
    auto at = [&](std::size_t k) { return points[static_cast<std::size_t>(kept_[k])]; };
    auto colorAt = [&](std::size_t k) { return colors ? colors[kept_[k]] : color; };
    // All points coincide, so there is no direction to draw in: round caps leave a dot, square
    // ends leave nothing.
    if (n == 1) {
        if (style.roundCaps) fillCircle(at(0), half, colorAt(0));
        return;
    }
    // Needs kept_ from keepDistinct, and fills the mitred_, lefts_ and rights_ used below.
    mitreJoins(points, half, closed, style.roundJoins);
    // Four points give four segments when closed, three when open.
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t a = 0; a < segments; ++a) {
        const std::size_t b = (a + 1) % n;
        const Vec2 side = perpendicular((at(b) - at(a)).normalized()) * half;
        // A mitred end uses the corners it shares with the neighbouring segment; any other end is
        // cut square, half a width to each side.
        strokeSegment(mitred_[a] ? lefts_[a] : at(a) + side, mitred_[a] ? rights_[a] : at(a) - side,
                      mitred_[b] ? lefts_[b] : at(b) + side, mitred_[b] ? rights_[b] : at(b) - side, colorAt(a),
                      colorAt(b));
    }
    for (std::size_t k = 0; k < n; ++k) {
        const bool end = !closed && (k == 0 || k + 1 == n);
        // Ends get a disc only for round caps; inner points get one where no mitre fills the gap
        // between the square-cut segments.
        if ((end && style.roundCaps) || (!end && !mitred_[k])) fillCircle(at(k), half, colorAt(k));
    }
}

// Keeps indices, not points, so that colours can be looked up with them. Each point is compared
// with the last one kept, more than 0.0001 pixels away, so tiny steps still add up and no segment
// between neighbours is without a direction.
std::size_t Painter::keepDistinct(std::span<const Vec2> points, bool closed) {
    kept_.clear();
    for (std::size_t i = 0; i < points.size(); ++i)
        if (kept_.empty() || (points[i] - points[static_cast<std::size_t>(kept_.back())]).sqrMagnitude() > 1e-8f)
            kept_.push_back(static_cast<int>(i));
    // A closed outline may repeat its first point at the end, which would make the closing segment
    // empty.
    if (closed && kept_.size() > 1 && (points[kept_.front()] - points[kept_.back()]).sqrMagnitude() <= 1e-8f)
        kept_.pop_back();
    return kept_.size();
}

// The corners where the two edges' sides meet, for every join drawn mitred: all nearly straight
// ones (a round join would look the same), and the rest unless round joins were asked for or
// the corner is too sharp for a mitre.
void Painter::mitreJoins(std::span<const Vec2> points, float half, bool closed, bool roundJoins) {
    const std::size_t n = kept_.size();
    auto at = [&](std::size_t k) { return points[static_cast<std::size_t>(kept_[k])]; };
    // Resets the flags only: lefts_ and rights_ may hold old values and count only where mitred_
    // is set.
    mitred_.assign(n, 0);
    lefts_.resize(n);
    rights_.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        if (!closed && (k == 0 || k + 1 == n)) continue;
        const Vec2 p = at(k);
        // Adding n before subtracting keeps the unsigned index from wrapping below zero at k = 0.
        const Vec2 n0 = perpendicular((p - at((k + n - 1) % n)).normalized());
        const Vec2 n1 = perpendicular((at((k + 1) % n) - p).normalized());
        const Vec2 sum = n0 + n1;
        const float length = sum.magnitude();
        if (length < 1e-4f) continue;  // the line turns right back
        const Vec2 m = sum / length;
        // Cosine of half the turn: 1 when straight, about 0.707 at a right angle, where the mitre
        // corner lies 1.414 half widths from the point.
        const float cosHalf = Vec2::dot(m, n0);
        const bool smooth = (1.0f / cosHalf - 1.0f) * half < kRoundEnough;
        if (!smooth && (roundJoins || cosHalf < 1.0f / kMitreLimit)) continue;
        mitred_[k] = 1;
        // The same side as `side` in stroke, so that mitred and square ends of a segment match up.
        lefts_[k] = p + m * (half / cosHalf);
        rights_[k] = p - m * (half / cosHalf);
    }
}

void Painter::strokeSegment(Vec2 aLeft, Vec2 aRight, Vec2 bLeft, Vec2 bRight, Color ca, Color cb) {
    useImage(nullptr);
    const int al = addVertex(aLeft, ca), ar = addVertex(aRight, ca);
    const int bl = addVertex(bLeft, cb), br = addVertex(bRight, cb);
    addTriangle(al, bl, br);
    addTriangle(al, br, ar);
}

Vec2 Painter::measureText(std::string_view text, float size, bool bold) const {
    return FontCache::measure(text, size, bold);
}

// Centred text 40 wide at anchor x 100 starts at 80, right-aligned text at 60.
Rect Painter::textRect(std::string_view text, Vec2 anchor, const TextStyle& style) const {
    const Vec2 size = measureText(text, style.size, style.bold);
    float x = anchor.x, y = anchor.y;
    if (style.align == TextAlign::Center) x -= size.x * 0.5f;
    if (style.align == TextAlign::Right) x -= size.x;
    if (style.vertical == TextVerticalAlign::Middle) y -= size.y * 0.5f;
    if (style.vertical == TextVerticalAlign::Bottom) y -= size.y;
    return {x, y, size.x, size.y};
}

void Painter::drawText(std::string_view text, Vec2 anchor, const TextStyle& style) {
    if (text.empty() || style.color.a <= 0.0f || !(style.size > 0.0f)) return;
    flush();  // what was drawn before lies under the text
    const Rect box = textRect(text, anchor, style);
    const float lineHeight = FontCache::lineHeight(style.size, style.bold);
    float y = box.y;
    for (const std::string_view line : FontCache::lines(text)) {
        const float width = FontCache::lineWidth(line, style.size, style.bold);
        float x = box.x;
        // Each line is placed by its own width, not by the box, which is as wide as the widest
        // line.
        if (style.align == TextAlign::Center) x = anchor.x - width * 0.5f;
        if (style.align == TextAlign::Right) x = anchor.x - width;
        backend_.drawTextLine(line, style.size, style.bold, {x, y}, style.color);
        y += lineHeight;
    }
}

void Painter::drawImage(const ImagePtr& image, const Rect& rect, Color tint, bool flipX) {
    if (!image) {
        fillRect(rect, Palette::missingImage.withAlpha(tint.a));
        return;
    }
    // Mirroring starts at u = 1 with width -1, so the left edge reads u = 1 and the right edge u =
    // 0.
    const Rect uv = flipX ? Rect{1.0f, 0.0f, -1.0f, 1.0f} : Rect{0.0f, 0.0f, 1.0f, 1.0f};
    drawImageQuad(image, corners(rect.min(), rect.max()), uv, tint);
}

void Painter::drawImageSliced(const ImagePtr& image, const Rect& rect, const SliceBorder& border, Color tint,
                              float borderScale) {
    if (!image) {
        fillRect(rect, Palette::missingImage.withAlpha(tint.a));
        return;
    }
    std::vector<ImageLayout::Piece> pieces;
    // Only the size on screen is scaled; the cut in the picture stays. A border of 8 at scale 2
    // covers 16 output pixels but still 8 picture pixels.
    const SliceBorder scaled{border.left * borderScale, border.top * borderScale, border.right * borderScale,
                             border.bottom * borderScale};
    ImageLayout::sliced(rect.min(), rect.max(), scaled, border,
                        {static_cast<float>(image->width()), static_cast<float>(image->height())}, pieces);
    for (const auto& piece : pieces) drawImageQuad(image, corners(piece.min, piece.max), piece.uv, tint);
}

// The corners of quad must run in the order of the uv corners below, or the picture comes out
// turned or twisted.
void Painter::drawImageQuad(const ImagePtr& image, const std::array<Vec2, 4>& quad, const Rect& uv, Color tint) {
    if (!image || tint.a <= 0.0f) return;
    useImage(image);
    const int tl = addVertex(quad[0], tint, {uv.x, uv.y});
    const int tr = addVertex(quad[1], tint, {uv.x + uv.w, uv.y});
    const int br = addVertex(quad[2], tint, {uv.x + uv.w, uv.y + uv.h});
    const int bl = addVertex(quad[3], tint, {uv.x, uv.y + uv.h});
    addTriangle(tl, tr, br);
    addTriangle(tl, br, bl);
}

}  // namespace engine
