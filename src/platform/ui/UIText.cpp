#include "platform/ui/UIText.h"

#include <algorithm>

#include "platform/render/FontCache.h"
#include "platform/ui/TextWrap.h"

namespace engine {

void UIText::reflect(Reflect<UIText>& r) {
    r.field("text", &UIText::text)
        .field("fontSize", &UIText::fontSize)
        .field("bold", &UIText::bold)
        .field("style", &UIText::style)
        .field("alignment", &UIText::alignment)
        .field("verticalAlignment", &UIText::verticalAlignment)
        .field("wrap", &UIText::wrap)
        .field("shadowColor", &UIText::shadowColor)
        .field("shadowOffset", &UIText::shadowOffset)
        .field("outlineColor", &UIText::outlineColor)
        .field("outlineWidth", &UIText::outlineWidth);
}

namespace {
// Output pixels per unit for the text of a placement. A widget squashed or stretched (a card
// unfolding from zero width, a punch) scales its text by the smaller of its two scales, and lays
// it out in a width scaled the same: the text shrinks with the widget and keeps its lines, rather
// than breaking one word a line at full size while the widget is narrow.
float textPixelsPerUnit(const UiPlacement& placement) {
    return std::min(placement.toPixels.xAxis.magnitude(), placement.toPixels.yAxis.magnitude());
}
}  // namespace

std::string UIText::layoutText(const UiPlacement& placement) const {
    if (!wrap) return text;
    const float ppu = textPixelsPerUnit(placement);
    const float size = effectiveFontSize() * ppu;
    const bool heavy = effectiveBold();
    // The width at the text's own scale: the box's, unless the widget is squashed across.
    const float across = placement.toPixels.xAxis.magnitude();
    const float width = placement.pixelBox().w * (across > 0.0f ? std::min(1.0f, ppu / across) : 1.0f);
    return TextWrap::wrap(text, width, [&](std::string_view line) { return FontCache::lineWidth(line, size, heavy); });
}

// The anchor is the point the text is aligned to, not its top-left corner: in a box at x 10 and
// 200 wide, centred text anchors at 110 and right-aligned text at 210. Pixel y grows downwards, so
// Bottom adds the height.
Vec2 UIText::anchorIn(const Rect& box) const {
    Vec2 a{box.x, box.y};
    if (alignment == TextAlign::Center) a.x = box.x + box.w * 0.5f;
    if (alignment == TextAlign::Right) a.x = box.x + box.w;
    if (verticalAlignment == TextVerticalAlign::Middle) a.y = box.y + box.h * 0.5f;
    if (verticalAlignment == TextVerticalAlign::Bottom) a.y = box.y + box.h;
    return a;
}

void UIText::draw(Painter& painter, const UiPlacement& placement) const {
    const float ppu = textPixelsPerUnit(placement);
    TextStyle look{effectiveFontSize() * ppu, effectiveBold(), alignment, verticalAlignment, drawColor()};
    if (!(look.size > 0.0f)) return;
    const std::string lines = layoutText(placement);
    const Vec2 anchor = anchorIn(placement.pixelBox());
    if (shadowColor) {
        TextStyle shadow = look;
        shadow.color = shadowColor->withAlpha(shadowColor->a * look.color.a);
        painter.drawText(lines, anchor + Vec2{shadowOffset.x, -shadowOffset.y} * ppu, shadow);
    }
    if (outlineColor && outlineWidth > 0.0f) {
        TextStyle edge = look;
        edge.color = outlineColor->withAlpha(outlineColor->a * look.color.a);
        const float w = outlineWidth * ppu;
        // Eight copies around the text read as an outline at the sizes the UI uses.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (dx != 0 || dy != 0) painter.drawText(lines, anchor + Vec2{dx * w, dy * w}, edge);
    }
    painter.drawText(lines, anchor, look);
    if (caretVisible_) drawCaret(painter, lines, anchor, look);
}

// Works out where the last line ends from the anchor, mirroring the text's alignment. With two
// lines of height 20, Middle and an anchor y of 100, the block starts at 80, the last line at 100,
// and the caret runs from 102 to 118.
void UIText::drawCaret(Painter& painter, const std::string& lines, Vec2 anchor, const TextStyle& look) const {
    const std::vector<std::string_view> split = FontCache::lines(lines);
    // Empty text still counts as one line, so an empty field being edited has a caret of normal
    // height.
    const std::size_t count = std::max<std::size_t>(split.size(), 1);
    const float lineHeight = FontCache::lineHeight(look.size, look.bold);
    const float lastWidth = split.empty() ? 0.0f : FontCache::lineWidth(split.back(), look.size, look.bold);
    const float blockHeight = lineHeight * static_cast<float>(count);
    float top = anchor.y;
    if (look.vertical == TextVerticalAlign::Middle) top -= blockHeight * 0.5f;
    if (look.vertical == TextVerticalAlign::Bottom) top -= blockHeight;
    float x = anchor.x + lastWidth;
    // Centred text extends half its width past the anchor; right-aligned text ends at it.
    if (look.align == TextAlign::Center) x = anchor.x + lastWidth * 0.5f;
    if (look.align == TextAlign::Right) x = anchor.x;
    const float lineTop = top + lineHeight * static_cast<float>(count - 1);
    // Thickness follows the font but stays visible on small text: size 20 gives 1.5 rather than
    // 1.4, size 40 gives 2.8.
    const float width = std::max(1.5f, look.size * 0.07f);
    painter.drawLine({x + width, lineTop + lineHeight * 0.1f}, {x + width, lineTop + lineHeight * 0.9f}, width,
                     look.color);
}

}  // namespace engine
