#pragma once

#include <optional>
#include <string>

#include "platform/render/OptionalColor.h"
#include "platform/render/Painter.h"
#include "platform/ui/UIGraphic.h"
#include "platform/ui/UiLook.h"

namespace engine {

// Text in its rect, in the game's font: aligned horizontally and vertically inside it, wrapped
// at spaces to its width (unless `wrap` is off). fontSize is in reference units and follows the
// canvas's scale and the entity's; a `style` other than Custom takes its size and weight from the
// look instead. A shadow or an outline colour keeps it readable over the game. The text itself
// does not turn with a rotated entity, it only follows its place. Texts do not catch the pointer
// unless raycastTarget is set: a button's label lets the click through to the button.
class UIText final : public UIGraphic {
    ENGINE_COMPONENT(UIText, UIGraphic)
public:
    UIText() { raycastTarget = false; }

    std::string text;
    float fontSize = UiLook::bodySize;
    bool bold = false;
    UITextStyle style = UITextStyle::Custom;
    TextAlign alignment = TextAlign::Center;
    TextVerticalAlign verticalAlignment = TextVerticalAlign::Middle;
    bool wrap = true;
    std::optional<Color> shadowColor;
    Vec2 shadowOffset{UiLook::textShadowOffset, -UiLook::textShadowOffset};  // reference units, y up
    std::optional<Color> outlineColor;
    float outlineWidth = 2.0f;  // reference units

    static void reflect(Reflect<UIText>& r);

    float effectiveFontSize() const { return UiLook::fontSize(style, fontSize); }
    bool effectiveBold() const { return UiLook::bold(style, bold); }
    // The lines as drawn at this placement (wrapped to the rect's width in pixels).
    std::string layoutText(const UiPlacement& placement) const;

    // An input field editing this text shows its caret after the last character.
    void setCaretVisible(bool visible) { caretVisible_ = visible; }
    bool caretVisible() const { return caretVisible_; }

    void draw(Painter& painter, const UiPlacement& placement) const override;

private:
    Vec2 anchorIn(const Rect& box) const;
    void drawCaret(Painter& painter, const std::string& lines, Vec2 anchor, const TextStyle& style) const;

    bool caretVisible_ = false;
};

}  // namespace engine
