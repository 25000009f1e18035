/*
 * Draws a line through a list of points, blending its colour from one end to the other.
 * worldPoints supplies the points in world space to both worldBounds and draw, applying the
 * entity's transform unless they are in world space already. draw then works out one colour per
 * point, converts the points to pixels and hands both to the painter.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/render/Affine2D.h"
#include "platform/render/RenderContext.h"

namespace engine {

void LineRenderer::reflect(Reflect<LineRenderer>& r) {
    r.field("positions", &LineRenderer::positions)
        .field("useWorldSpace", &LineRenderer::useWorldSpace)
        .field("width", &LineRenderer::width)
        .field("startColor", &LineRenderer::startColor)
        .field("endColor", &LineRenderer::endColor)
        .field("loop", &LineRenderer::loop)
        .field("roundJoins", &LineRenderer::roundJoins)
        .field("roundCaps", &LineRenderer::roundCaps);
}

// A negative count empties the line; growing it adds default points at the end.
void LineRenderer::setPositionCount(int count) { positions.resize(static_cast<std::size_t>(std::max(0, count))); }

bool LineRenderer::validIndex(int index, const char* call) const {
    if (index >= 0 && index < positionCount()) return true;
    Log::error(std::string("LineRenderer.") + call + " on " + entity().path() + ": index " + std::to_string(index) +
               " is outside the " + std::to_string(positionCount()) + " points");
    return false;
}

void LineRenderer::setPosition(int index, Vec3 position) {
    // A bad index is logged and changes nothing; z is dropped, since points are stored in the
    // plane.
    if (validIndex(index, "setPosition")) positions[static_cast<std::size_t>(index)] = position.xy();
}

Vec3 LineRenderer::getPosition(int index) const {
    return validIndex(index, "getPosition") ? Vec3(positions[static_cast<std::size_t>(index)]) : Vec3{};
}

void LineRenderer::worldPoints(std::vector<Vec2>& out) const {
    out.clear();
    if (useWorldSpace) {
        out.assign(positions.begin(), positions.end());
        return;
    }
    const Affine2D transform = Affine2D::of(entity());
    for (const Vec2& p : positions) out.push_back(transform.apply(p));
}

Bounds LineRenderer::worldBounds() const {
    std::vector<Vec2> points;
    worldPoints(points);
    Bounds b = Bounds::empty();
    for (const Vec2& p : points) b.encapsulate(p);
    // The stroke reaches half its width to either side of the points. The width is in world units
    // and does not follow the entity's scale.
    return b.expanded(width * 0.5f);
}

void LineRenderer::draw(RenderContext& context) const {
    std::vector<Vec2> points;
    worldPoints(points);
    if (points.empty() || color.a <= 0.0f) return;
    // Colours by the distance along the line, so uneven spacing still blends evenly.
    std::vector<float> along(points.size(), 0.0f);
    // Running distance from the first point: points at x = 0, 1 and 4 give 0, 1 and 4, so the
    // middle one is blended at 1 / 4 = 0.25.
    for (std::size_t i = 1; i < points.size(); ++i) along[i] = along[i - 1] + Vec2::distance(points[i - 1], points[i]);
    // A single point, or points that all coincide, have no length; dividing by 1 then gives them
    // startColor.
    const float total = along.back() > 0.0f ? along.back() : 1.0f;
    std::vector<Color> colors;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Color c = Color::lerp(startColor, endColor, along[i] / total);
        // The renderer's own colour tints the blend channel by channel, alpha included.
        colors.push_back({c.r * color.r, c.g * color.g, c.b * color.b, c.a * color.a});
        // Converting in place is possible because the distances were already taken in world units.
        points[i] = context.toPixels(points[i]);
    }
    context.painter().drawPolyline(points, width * context.pixelsPerUnit(), colors,
                                   LineStyle{roundJoins, roundCaps, loop});
}

}  // namespace engine
