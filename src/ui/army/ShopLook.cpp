/*
 * Looks up texts by child path and recolours buy buttons, with a missing entity giving null or no
 * painting, so callers can pass on a failed look-up unchecked.
 */
#include "ui/army/ShopLook.h"

engine::Ref<engine::UIText> ShopLook::textAt(const engine::Entity& owner, std::string_view path) {
    engine::Entity* e = owner.findChild(path);
    return e ? e->getComponent<engine::UIText>() : nullptr;
}

void ShopLook::paintButton(engine::Entity* button, engine::Color faceColor, engine::Color labelColor, bool buyable) {
    if (!button) return;
    // A button without an image of its own still gets its labels painted.
    if (auto* face = button->getComponent<engine::UIImage>()) face->color = buyable ? faceColor : refusedFace;
    for (engine::UIText* label : button->getComponentsInChildren<engine::UIText>(true))
        label->color = buyable ? labelColor : refusedLabel;
}
