/*
 * Draws a line through world points by turning them into pixels for the painter, and reports the
 * box it covers.
 */
#include "platform/render/Polyline.h"

#include "platform/render/RenderContext.h"

namespace engine {

Bounds Polyline::worldBounds() const {
    Bounds b = Bounds::empty();
    for (const Vec2& p : points) b.encapsulate(p);
    // Half the width plus the outline on one side: 0.1 and 0.035 give 0.085.
    return b.expanded(width * 0.5f + (outline ? outlineWidth : 0.0f));
}

void Polyline::draw(RenderContext& context) const {
    if (points.empty() || color.a <= 0.0f) return;
    std::vector<Vec2> pixels;
    pixels.reserve(points.size());
    for (const Vec2& p : points) pixels.push_back(context.toPixels(p));
    // Widths are in world units, so they are scaled like the points.
    const float ppu = context.pixelsPerUnit();
    // The outline is a wider line underneath: one pass, and joins stay round on both.
    if (outline && outlineWidth > 0.0f)
        context.painter().drawPolyline(pixels, (width + 2.0f * outlineWidth) * ppu,
                                       outlineColor.withAlpha(outlineColor.a * color.a));
    // Drawn last to lie over the outline.
    context.painter().drawPolyline(pixels, width * ppu, color);
}

}  // namespace engine
