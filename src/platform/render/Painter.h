#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Math.h"
#include "platform/render/Rect.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/SliceBorder.h"

namespace engine {

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

struct TextStyle {
    float size = 24.0f;  // pixels
    bool bold = false;
    TextAlign align = TextAlign::Left;                     // where the anchor's x is on each line
    TextVerticalAlign vertical = TextVerticalAlign::Top;  // where the anchor's y is on the block
    Color color = Color::white();
};

struct LineStyle {
    bool roundJoins = true;  // otherwise mitred (round where a corner is too sharp for a mitre)
    bool roundCaps = true;   // otherwise the line ends square at its end points
    bool closed = false;     // the last point joins the first
};

// Drawing in output pixels (origin top-left, y down), shared by the world pass (renderers turn
// world units into pixels through their camera first) and the screen-space overlays (UI). Shapes
// become triangles here, batched until something else (text, another picture) must be drawn, so
// a frame of flat shapes reaches the back end in a handful of calls. Draw calls keep their order.
class Painter final {
public:
    explicit Painter(RenderBackend& backend);
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    RenderBackend& backend() const { return backend_; }
    Vec2 outputSize() const { return backend_.outputSize(); }
    void clear(Color color);
    // Hands the batched triangles to the back end. Done by everything that must come after them,
    // and at the end of a frame.
    void flush();

    void fillRect(const Rect& rect, Color color);
    void fillRoundedRect(const Rect& rect, float radius, Color color);
    void fillCircle(Vec2 center, float radius, Color color);
    // Any simple polygon, convex or not, in either winding.
    void fillPolygon(std::span<const Vec2> points, Color color);
    // The same with a colour per point, blended across the triangles (gradients).
    void fillPolygon(std::span<const Vec2> points, std::span<const Color> colors);

    // Outlines centred on the shape's edge.
    void strokeRect(const Rect& rect, float width, Color color);
    void strokeRoundedRect(const Rect& rect, float radius, float width, Color color);
    void strokeCircle(Vec2 center, float radius, float width, Color color);
    void strokePolygon(std::span<const Vec2> points, float width, Color color, bool roundJoins = false);

    void drawLine(Vec2 a, Vec2 b, float width, Color color, bool roundCaps = false);
    void drawPolyline(std::span<const Vec2> points, float width, Color color, const LineStyle& style = {});
    // A colour per point, blended along each segment.
    void drawPolyline(std::span<const Vec2> points, float width, std::span<const Color> colors,
                      const LineStyle& style = {});

    // Width of the widest line and height of all lines of the text ("\n" breaks lines).
    Vec2 measureText(std::string_view text, float size, bool bold) const;
    // The box drawText covers for this anchor and style.
    Rect textRect(std::string_view text, Vec2 anchor, const TextStyle& style) const;
    void drawText(std::string_view text, Vec2 anchor, const TextStyle& style);

    // A picture stretched over the rectangle (or mirrored left to right).
    void drawImage(const ImagePtr& image, const Rect& rect, Color tint = Color::white(), bool flipX = false);
    // Nine slices: the borders (the picture's pixels) keep their size times borderScale.
    void drawImageSliced(const ImagePtr& image, const Rect& rect, const SliceBorder& border,
                         Color tint = Color::white(), float borderScale = 1.0f);
    // Part of a picture (uv: texture coordinates) over any four corners, clockwise from the
    // top-left of that part.
    void drawImageQuad(const ImagePtr& image, const std::array<Vec2, 4>& corners, const Rect& uv, Color tint);

private:
    void useImage(const ImagePtr& image);
    int addVertex(Vec2 p, Color color, Vec2 uv = {});
    void addTriangle(int a, int b, int c);
    void fillTriangulated(std::span<const Vec2> points, const Color* colors, Color color);
    void stroke(std::span<const Vec2> points, float width, const Color* colors, Color color, const LineStyle& style);
    std::size_t keepDistinct(std::span<const Vec2> points, bool closed);  // into kept_
    void mitreJoins(std::span<const Vec2> points, float half, bool closed, bool roundJoins);
    void strokeSegment(Vec2 aLeft, Vec2 aRight, Vec2 bLeft, Vec2 bRight, Color ca, Color cb);

    RenderBackend& backend_;
    ImagePtr image_;  // the picture of the batch, or none for flat colours
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    // Scratch space kept between calls so a frame allocates little once it has warmed up. The
    // public calls may use points_; the private ones never do, so callers can pass it in.
    std::vector<Vec2> points_;
    std::vector<int> triangles_;
    std::vector<int> kept_;
    std::vector<unsigned char> mitred_;
    std::vector<Vec2> lefts_;
    std::vector<Vec2> rights_;
};

}  // namespace engine
