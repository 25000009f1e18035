/*
 * Works out a rectangle from its parent's: the anchors mark a span, sizeDelta is added to its
 * size, and the pivot sets which point of the result is positioned. The canvas and pixel queries
 * leave the placement to UiLayout and compute it anew at each call.
 */
#include "platform/ui/RectTransform.h"

#include "platform/ui/UiLayout.h"

namespace engine {

void RectTransform::reflect(Reflect<RectTransform>& r) {
    r.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}

void RectTransform::stretch(float margin) {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {};
    // Added to the parent's full size: a margin of 20 in a width of 1280 leaves 1240.
    sizeDelta = {-2.0f * margin, -2.0f * margin};
}

void RectTransform::pinTo(Vec2 anchor, Vec2 position, Vec2 size) {
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

Vec2 RectTransform::pivotIn(const UiRect& parent) const {
    const Vec2 lo = parent.at(anchorMin);
    const Vec2 hi = parent.at(anchorMax);
    // When both anchors coincide, the pivot has no effect here and this is the anchor point.
    const Vec2 between{lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
    return between + anchoredPosition + entity().localPosition().xy();
}

UiRect RectTransform::rectIn(const UiRect& parent) const {
    const Vec2 span = parent.at(anchorMax) - parent.at(anchorMin);
    const Vec2 size = span + sizeDelta;
    const Vec2 at = pivotIn(parent);
    // With the pivot point at 640, a width of 200 and pivot 0.5, the left edge is 540.
    const Vec2 min{at.x - size.x * pivot.x, at.y - size.y * pivot.y};
    return {min, min + size};
}

std::optional<UiRect> RectTransform::canvasRect() const {
    const std::optional<UiPlacement> p = UiLayout::place(entity(), UiLayout::outputSize());
    // No placement gives no rectangle, so callers must check before use.
    if (!p) return std::nullopt;
    return p->canvasBox();
}

std::optional<Rect> RectTransform::pixelRect() const {
    const std::optional<UiPlacement> p = UiLayout::place(entity(), UiLayout::outputSize());
    if (!p) return std::nullopt;
    return p->pixelBox();
}

}  // namespace engine
