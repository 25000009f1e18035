/*
 * Gives graphics their shared colour and hit rules: colour and tint multiply channel by channel,
 * and the whole rect catches the pointer.
 */
#include "platform/ui/UIGraphic.h"

namespace engine {

void UIGraphic::reflect(Reflect<UIGraphic>& r) {
    r.field("color", &UIGraphic::color).field("raycastTarget", &UIGraphic::raycastTarget);
}

Color UIGraphic::drawColor() const {
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
}

bool UIGraphic::hitTest(Vec2 local, const UiPlacement& placement) const { return placement.rect.contains(local); }

}  // namespace engine
