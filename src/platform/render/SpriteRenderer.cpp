/*
 * Draws one entity's sprite: a picture when a sprite name is set, otherwise a filled shape with an
 * optional outline. draw() picks the path, and each path builds its points in local space, moves
 * them through the entity's transform into the world and then through the context into pixels.
 * worldBounds() starts from the same size or points, because its box decides whether draw() is
 * called at all. The picture is looked up by name and remembered until the name changes.
 */
#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <array>

#include "platform/engine/Log.h"
#include "platform/render/Geometry.h"
#include "platform/render/ImageCache.h"
#include "platform/render/ImageLayout.h"
#include "platform/render/RenderContext.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979323846f;

// Scratch space for one draw at a time: drawing allocates nothing once warmed up.
std::vector<Vec2>& scratchPoints() {
    static std::vector<Vec2> points;
    return points;
}
// Kept apart from the local points because those are still being read while this list is filled.
std::vector<Vec2>& scratchPixels() {
    static std::vector<Vec2> pixels;
    return pixels;
}
std::vector<Color>& scratchColors() {
    static std::vector<Color> colors;
    return colors;
}

// Multiplies the alphas instead of replacing one: an outline at 0.5 under a tint at 0.5 is drawn
// at 0.25, so all parts fade together.
Color faded(Color c, float alpha) { return c.withAlpha(c.a * alpha); }
}  // namespace

void SpriteRenderer::reflect(Reflect<SpriteRenderer>& r) {
    r.field("sprite", &SpriteRenderer::sprite)
        .field("shape", &SpriteRenderer::shape)
        .field("size", &SpriteRenderer::size)
        .field("cornerRadius", &SpriteRenderer::cornerRadius)
        .field("points", &SpriteRenderer::points)
        .field("gradientColor", &SpriteRenderer::gradientColor)
        .field("outline", &SpriteRenderer::outline)
        .field("outlineColor", &SpriteRenderer::outlineColor)
        .field("outlineWidth", &SpriteRenderer::outlineWidth)
        .field("drawMode", &SpriteRenderer::drawMode)
        .field("border", &SpriteRenderer::border)
        .field("pixelsPerUnit", &SpriteRenderer::pixelsPerUnit)
        .field("flipX", &SpriteRenderer::flipX);
}

void SpriteRenderer::onCreate() {
    // Only checked without a sprite name, since a sprite takes the place of the shape.
    if (sprite.empty() && shape == SpriteShape::Polygon && points.size() < 3)
        Log::warning("SpriteRenderer on " + entity().path() + ": a Polygon needs at least 3 points, it has " +
                     std::to_string(points.size()));
    if (!sprite.empty()) image();  // a missing picture is reported when the scene loads, not later
}

ImagePtr SpriteRenderer::image() const {
    if (sprite.empty()) return nullptr;
    if (sprite != loadedSprite_) {
        // The name is noted before loading and the result is kept even when it is null, so a
        // picture that failed to load is not asked for again on every draw. Setting another name
        // triggers the next load.
        loadedSprite_ = sprite;
        image_ = ImageCache::load(sprite);
    }
    return image_;
}

Bounds SpriteRenderer::localBounds() const {
    if (sprite.empty() && shape == SpriteShape::Polygon) {
        Bounds b = Bounds::empty();
        for (const Vec2& p : points) b.encapsulate({flipX ? -p.x : p.x, p.y});
        // Fewer than three points give an empty box, in line with drawShape(), which draws nothing
        // for them.
        return points.size() < 3 ? Bounds::empty() : b;
    }
    // A negative size would put min above max and make the box count as empty. With the absolute
    // values, a size of -4 by 2 still gives -2, -1 to 2, 1.
    const Vec2 half{std::abs(size.x) * 0.5f, std::abs(size.y) * 0.5f};
    return {-half, half};
}

Bounds SpriteRenderer::worldBounds() const {
    const Bounds local = localBounds();
    if (local.isEmpty()) return local;
    const Affine2D transform = Affine2D::of(entity());
    const Bounds world = transform.boundsOf(local.min, local.max);
    // The stroke is taken to lie half outside the edge: a width of 0.2 at scale 2 widens the box
    // by 0.2 on each side.
    return outline ? world.expanded(outlineWidth * 0.5f * transform.scale()) : world;
}

void SpriteRenderer::draw(RenderContext& context) const {
    if (color.a <= 0.0f) return;
    const Affine2D transform = Affine2D::of(entity());
    if (sprite.empty()) {
        drawShape(context, transform);
    } else if (const ImagePtr picture = image()) {
        drawImage(context, transform, picture);
    } else {
        drawMissing(context, transform);
    }
}

void SpriteRenderer::localOutline(float pixelsPerLocalUnit, std::vector<Vec2>& out) const {
    out.clear();
    const Vec2 half = size * 0.5f;
    switch (shape) {
        case SpriteShape::Rect:
            Geometry::rect({}, size, out);
            break;
        case SpriteShape::RoundedRect:
            // The segment count follows the corner's radius in pixels, so it suits the zoom: a
            // radius of 0.5 at 100 pixels per local unit asks for a quarter turn of radius 50.
            Geometry::roundedRect({}, size, cornerRadius,
                                  Geometry::arcSegments(cornerRadius * pixelsPerLocalUnit, kPi / 2.0f), out);
            break;
        case SpriteShape::Circle:
            Geometry::ellipse({}, {std::abs(half.x), std::abs(half.y)},
                              Geometry::arcSegments(std::max(std::abs(half.x), std::abs(half.y)) * pixelsPerLocalUnit,
                                                    2.0f * kPi),
                              out);
            break;
        case SpriteShape::Polygon:
            // Copied, so that mirroring below leaves the component's own points alone. The other
            // shapes are symmetric about the vertical axis and need no flip.
            out.assign(points.begin(), points.end());
            if (flipX)
                for (Vec2& p : out) p.x = -p.x;
            break;
    }
}

void SpriteRenderer::drawShape(RenderContext& context, const Affine2D& transform) const {
    std::vector<Vec2>& local = scratchPoints();
    // Camera zoom times entity scale: 50 pixels per unit at scale 2 makes 100 pixels per local
    // unit.
    localOutline(context.pixelsPerUnit() * transform.scale(), local);
    if (local.size() < 3) return;
    std::vector<Vec2>& pixels = scratchPixels();
    pixels.clear();
    // Pixels keep the order of the local points, which lets the colors below be worked out from
    // local positions and still match by index.
    for (const Vec2& p : local) pixels.push_back(context.toPixels(transform.apply(p)));
    Painter& painter = context.painter();
    if (gradientColor) {
        // Top to bottom in the shape's own space, so the gradient turns with the entity.
        const Bounds box = localBounds();
        // The lower limit prevents a division by zero when all points lie at one height.
        const float height = std::max(1e-6f, box.max.y - box.min.y);
        const Color bottom = faded(*gradientColor, color.a);
        std::vector<Color>& colors = scratchColors();
        colors.clear();
        // In a box from y -1 to 1, a point at 1 gets the tint, one at 0 an even mix and one at -1
        // the gradient color.
        for (const Vec2& p : local) colors.push_back(Color::lerp(color, bottom, (box.max.y - p.y) / height));
        painter.fillPolygon(pixels, colors);
    } else {
        painter.fillPolygon(pixels, color);
    }
    if (outline && outlineWidth > 0.0f)
        painter.strokePolygon(pixels, outlineWidth * transform.scale() * context.pixelsPerUnit(),
                              faded(outlineColor, color.a));
}

void SpriteRenderer::drawImage(RenderContext& context, const Affine2D& transform, const ImagePtr& picture) const {
    // The pieces are laid out with y down from the top-left corner (as the picture is stored);
    // local space has y up, and flipX mirrors the positions while each piece keeps its picture.
    const Vec2 half{std::abs(size.x) * 0.5f, std::abs(size.y) * 0.5f};
    const Vec2 imageSize{static_cast<float>(picture->width()), static_cast<float>(picture->height())};
    // A value of zero or less falls back to 100, which keeps the divisions below defined.
    const float ppu = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    std::vector<ImageLayout::Piece> pieces;
    switch (drawMode) {
        case SpriteDrawMode::Simple:
            pieces.push_back({-half, half, {0.0f, 0.0f, 1.0f, 1.0f}});
            break;
        case SpriteDrawMode::Sliced:
            // The border goes in twice: in local units to place the pieces, and in picture pixels
            // to cut them. 20 pixels at 100 per unit take up 0.2 units.
            ImageLayout::sliced(-half, half,
                                {border.left / ppu, border.top / ppu, border.right / ppu, border.bottom / ppu}, border,
                                imageSize, pieces);
            break;
        case SpriteDrawMode::Tiled:
            // Each tile has the picture's natural size: 64 pixels at 100 per unit make 0.64 units.
            ImageLayout::tiled(-half, half, imageSize / ppu, pieces);
            break;
    }
    auto toPixels = [&](Vec2 laidOut) {
        // Negating y turns the layout's top edge, say -1, into local 1, which is up.
        return context.toPixels(transform.apply({flipX ? -laidOut.x : laidOut.x, -laidOut.y}));
    };
    for (const auto& piece : pieces) {
        // Corners run around the piece from its layout top-left: top-right, bottom-right,
        // bottom-left. They must keep this order to match the piece's uv box.
        const std::array<Vec2, 4> quad = {toPixels(piece.min), toPixels({piece.max.x, piece.min.y}),
                                          toPixels(piece.max), toPixels({piece.min.x, piece.max.y})};
        context.painter().drawImageQuad(picture, quad, piece.uv, color);
    }
}

// Stands in for a picture that could not be had, filling the sprite's full size whatever the draw
// mode. Only the alpha of the tint is used, so the marker keeps its own colors but still fades
// with the sprite.
void SpriteRenderer::drawMissing(RenderContext& context, const Affine2D& transform) const {
    std::vector<Vec2>& pixels = scratchPixels();
    pixels.clear();
    std::vector<Vec2>& local = scratchPoints();
    local.clear();
    Geometry::rect({}, size, local);
    for (const Vec2& p : local) pixels.push_back(context.toPixels(transform.apply(p)));
    context.painter().fillPolygon(pixels, Palette::missingImage.withAlpha(color.a));
    context.painter().strokePolygon(pixels, Palette::outlineWidth * transform.scale() * context.pixelsPerUnit(),
                                    faded(Palette::outline, color.a));
}

}  // namespace engine
