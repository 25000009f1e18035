/*
 * Places and draws world text: worldBounds and draw both take their size from worldFontSize and
 * their anchor from the entity's position, so a change to either must keep the two in step.
 */
#include "platform/render/TextRenderer.h"

#include "platform/render/Affine2D.h"
#include "platform/render/FontCache.h"
#include "platform/render/RenderContext.h"

namespace engine {

namespace {
// Text is measured at this size and scaled: the bounds then do not depend on any camera.
constexpr float kMeasureSize = 100.0f;
}  // namespace

float TextRenderer::worldFontSize() const { return fontSize * Affine2D::of(entity()).scale(); }

Bounds TextRenderer::worldBounds() const {
    // Negated so that a NaN size also gives empty bounds.
    if (text.empty() || !(fontSize > 0.0f)) return Bounds::empty();
    const Vec2 size = FontCache::measure(text, kMeasureSize, bold) * (worldFontSize() / kMeasureSize);
    const Vec2 anchor = entity().position().xy();
    float left = anchor.x;
    // Left keeps the anchor as its edge: with the anchor at 10 and width 4, left is 10, Center 8,
    // Right 6.
    if (alignment == TextAlign::Center) left -= size.x * 0.5f;
    if (alignment == TextAlign::Right) left -= size.x;
    return {{left, anchor.y - size.y * 0.5f}, {left + size.x, anchor.y + size.y * 0.5f}};
}

void TextRenderer::draw(RenderContext& context) const {
    const float pixels = worldFontSize() * context.pixelsPerUnit();
    // Text under one pixel high is skipped, as is a NaN size.
    if (text.empty() || !(pixels >= 1.0f)) return;
    context.painter().drawText(text, context.toPixels(entity().position().xy()),
                               TextStyle{pixels, bold, alignment, TextVerticalAlign::Middle, color});
}

}  // namespace engine
