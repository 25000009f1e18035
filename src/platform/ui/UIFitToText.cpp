/*
 * Measures the label in output pixels at its drawn size, wrapped if it wraps, then converts the
 * widest line and total height back to reference units for the box.
 */
#include "platform/ui/UIFitToText.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Entity.h"
#include "platform/render/FontCache.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextWrap.h"
#include "platform/ui/UiLayout.h"

namespace engine {

void UIFitToText::fit() {
    RectTransform* box = getComponent<RectTransform>();
    const UIText* label = text.get();
    if (!box || !label) return;
    const auto placement = UiLayout::place(label->entity(), UiLayout::outputSize());
    const float ppu = placement ? placement->pixelsPerUnit() : 0.0f;
    // Negated so that NaN is turned away along with zero; the box then keeps its last size.
    if (!(ppu > 0.0f)) return;
    const float pixels = label->effectiveFontSize() * ppu;
    const bool bold = label->effectiveBold();
    const auto width = [&](std::string_view line) { return FontCache::lineWidth(line, pixels, bold); };
    // The widest the text may be, in pixels; a hair of room for the rounding of the box.
    const float room = std::max(1.0f, (maxWidth - 2.0f * padding.x) * ppu);
    const std::string lines = label->wrap ? TextWrap::wrap(label->text, room, width) : label->text;
    float widest = 0.0f;
    int count = 0;
    for (std::string_view line : FontCache::lines(lines)) {
        widest = std::max(widest, width(line));
        ++count;
    }
    const float height = static_cast<float>(std::max(count, 1)) * FontCache::lineHeight(pixels, bold);
    // Two spare units and rounding up come before the padding: a 300 px line at 1.5 pixels per
    // unit is 200 units, so 202, and 250 with 24 padding each side.
    box->sizeDelta = {std::ceil(widest / ppu + 2.0f) + 2.0f * padding.x, std::ceil(height / ppu + 2.0f) + 2.0f * padding.y};
}

}  // namespace engine
