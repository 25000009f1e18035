/*
 * Draws either a picture or a flat shape in the placement's rect, and decides which points count
 * as hits. A non-empty sprite takes over from the shape entirely, outline included. Shapes are
 * built as points in the rect's own frame, mapped to pixels, then filled and, if asked for,
 * stroked from the same points.
 */
#include "platform/ui/UIImage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "platform/render/Geometry.h"
#include "platform/render/ImageCache.h"
#include "platform/render/Painter.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979323846f;
}

void UIImage::reflect(Reflect<UIImage>& r) {
    r.field("shape", &UIImage::shape)
        .field("cornerRadius", &UIImage::cornerRadius)
        .field("sprite", &UIImage::sprite)
        .field("outlineColor", &UIImage::outlineColor)
        .field("outlineWidth", &UIImage::outlineWidth);
}

ImagePtr UIImage::image() const {
    if (sprite.empty()) return nullptr;
    if (loadedSprite_ != sprite) {
        // The path is noted before the load, so a picture that fails to load is not tried again on
        // every draw; only a different path loads again.
        loadedSprite_ = sprite;
        image_ = ImageCache::load(sprite);
    }
    return image_;
}

// The shape's outline in pixels: worked out in the rect's own frame, then mapped, so a turned or
// squeezed widget keeps its corners and curves where they belong.
void UIImage::outlinePoints(const UiPlacement& placement, std::vector<Vec2>& out) const {
    const UiRect& r = placement.rect;
    const float ppu = placement.pixelsPerUnit();
    switch (shape) {
        case UIShape::Circle: {
            const Vec2 radii = r.size() * 0.5f;
            // The longer radius in pixels sets the smoothness: a 200x100 rect at 2 pixels per unit
            // gives 200.
            const float longest = std::max(std::fabs(radii.x), std::fabs(radii.y)) * ppu;
            Geometry::ellipse(r.center(), radii, Geometry::arcSegments(longest, 2.0f * kPi), out);
            break;
        }
        case UIShape::RoundedRect:
            Geometry::roundedRect(r.center(), r.size(), cornerRadius,
                                  Geometry::arcSegments(cornerRadius * ppu, kPi / 2.0f), out);
            break;
        case UIShape::Rect:
        default:
            Geometry::rect(r.center(), r.size(), out);
            break;
    }
    for (Vec2& p : out) p = placement.toPixels.apply(p);
}

void UIImage::draw(Painter& painter, const UiPlacement& placement) const {
    const Color fill = drawColor();
    if (!sprite.empty()) {
        Vec2 c[4];
        placement.pixelCorners(c);
        if (const ImagePtr picture = image())
            painter.drawImageQuad(picture, {c[0], c[1], c[2], c[3]}, Rect{0.0f, 0.0f, 1.0f, 1.0f}, fill);
        else
            painter.fillPolygon(std::span<const Vec2>(c, 4), Palette::missingImage.withAlpha(fill.a));
        return;
    }
    std::vector<Vec2> points;
    outlinePoints(placement, points);
    painter.fillPolygon(points, fill);
    if (outlineColor && outlineWidth > 0.0f) {
        // The outline takes only the tint's alpha, not its colour: an outline alpha of 0.8 under a
        // tint alpha of 0.5 draws at 0.4.
        const Color edge = outlineColor->withAlpha(outlineColor->a * tint().a);
        painter.strokePolygon(points, outlineWidth * placement.pixelsPerUnit(), edge, true);
    }
}

bool UIImage::hitTest(Vec2 local, const UiPlacement& placement) const {
    // A picture is hit across its whole rect, even when shape is Circle.
    if (shape != UIShape::Circle || !sprite.empty()) return UIGraphic::hitTest(local, placement);
    const Vec2 radii = placement.rect.size() * 0.5f;
    // A flat ellipse has no inside, and the division below needs both radii to be non-zero.
    if (radii.x == 0.0f || radii.y == 0.0f) return false;
    const Vec2 d = local - placement.rect.center();
    // With radii 50 and 20, a point (30, 10) from the centre gives 0.36 + 0.25 = 0.61, a hit; (40,
    // 16) gives 1.28, a miss.
    return (d.x * d.x) / (radii.x * radii.x) + (d.y * d.y) / (radii.y * radii.y) <= 1.0f;
}

}  // namespace engine
