/*
 * Resolves a text style to a size and a weight, and publishes the look's colours under string
 * names. Both style functions take the text's own value as a fallback, so a caller can pass it in
 * without checking the style first. A colour name has to be defined before anything looks it up.
 */
#include "platform/ui/UiLook.h"

namespace engine {

float UiLook::fontSize(UITextStyle style, float custom) {
    switch (style) {
        case UITextStyle::Title:
            return titleSize;
        case UITextStyle::Heading:
            return headingSize;
        case UITextStyle::Body:
            return bodySize;
        case UITextStyle::Caption:
            return captionSize;
        case UITextStyle::Button:
            return buttonTextSize;
        // Custom shares the default branch, so a value outside the enum also keeps the text's own
        // size. Title gives 60 whatever `custom` is; Custom with 24 gives 24.
        case UITextStyle::Custom:
        default:
            return custom;
    }
}

bool UiLook::bold(UITextStyle style, bool custom) {
    switch (style) {
        case UITextStyle::Title:
        case UITextStyle::Heading:
        case UITextStyle::Button:
            return true;
        case UITextStyle::Body:
        case UITextStyle::Caption:
            return false;
        case UITextStyle::Custom:
        default:
            return custom;
    }
}

void UiLook::defineColorNames() {
    defineColorName("uiDim", dim);
    defineColorName("uiPanel", panel);
    defineColorName("uiPanelLight", panelLight);
    defineColorName("uiPanelOutline", panelOutline);
    defineColorName("uiButton", button);
    defineColorName("uiButtonOutline", buttonOutline);
    defineColorName("uiButtonAccent", buttonAccent);
    defineColorName("uiButtonDanger", buttonDanger);
    defineColorName("uiButtonMuted", buttonMuted);
    defineColorName("uiText", text);
    defineColorName("uiTextDark", textDark);
    defineColorName("uiTextMuted", textMuted);
    defineColorName("uiTextShadow", textShadow);
    defineColorName("uiToggleOn", toggleOn);
    defineColorName("uiInputBackground", inputBackground);
}

}  // namespace engine
