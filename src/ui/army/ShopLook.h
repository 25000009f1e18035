#pragma once

#include <string_view>

#include "platform/engine/Color.h"
#include "platform/engine/Entity.h"
#include "platform/engine/Ref.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

// What the army screens share: finding their texts by child path, and the look of a purchase
// the player cannot make right now. Such a button is greyed but stays pressable, so that
// pressing it still tells the player why it is refused.
class ShopLook final {
public:
    ShopLook() = delete;

    static constexpr engine::Color refusedFace = engine::Color::hex(0x6f727c);
    static constexpr engine::Color refusedLabel = engine::Color::hex(0xd9dae0);

    // The UI text at the child path below `owner`; empty when there is none.
    static engine::Ref<engine::UIText> textAt(const engine::Entity& owner, std::string_view path);

    // Paints a buy button: its face (the image on its entity) and every text on it in their own
    // colours when the purchase would go through, greyed when it would be refused.
    static void paintButton(engine::Entity* button, engine::Color faceColor, engine::Color labelColor, bool buyable);
};
