#pragma once

#include "platform/engine/Color.h"
#include "platform/render/Palette.h"

namespace engine {

// Named text sizes of the look, so every menu's titles and body texts match. Custom keeps the
// text's own fontSize and bold.
enum class UITextStyle { Custom, Title, Heading, Body, Caption, Button };

// The widgets' look in one place: panel and button colours, corner radii and text sizes (in
// reference units of a 1280x720 canvas). Scene files reach the colours by name ("uiPanel",
// "uiButton", ...: see defineColorNames) and the sizes through UIText's "style", so a menu
// built later looks like the others without copying numbers.
class UiLook final {
public:
    UiLook() = delete;

    static constexpr Color dim = Color::hex(0x000000, 0.55f);  // behind a modal panel
    static constexpr Color panel = Palette::panel;
    static constexpr Color panelLight = Color::hex(0x414a5c);
    static constexpr Color panelOutline = Palette::outline;
    static constexpr Color button = Palette::playerBlue;
    static constexpr Color buttonOutline = Palette::playerBlueDark;
    static constexpr Color buttonAccent = Palette::gold;  // the one action a screen wants taken
    static constexpr Color buttonDanger = Palette::hazard;
    static constexpr Color buttonMuted = Palette::resting;
    static constexpr Color text = Palette::text;
    static constexpr Color textDark = Palette::textDark;
    static constexpr Color textMuted = Color::hex(0xc8ccd6);
    static constexpr Color textShadow = Color::hex(0x000000, 0.45f);
    static constexpr Color toggleOn = Palette::grass;
    static constexpr Color inputBackground = Color::hex(0xf4f5f8);

    // How a button's target graphic is tinted in each state (multiplied with its colour).
    static constexpr Color normalTint = Color::white();
    static constexpr Color highlightedTint = Color(0.92f, 0.92f, 0.92f, 1.0f);
    static constexpr Color pressedTint = Color(0.75f, 0.75f, 0.75f, 1.0f);
    static constexpr Color disabledTint = Color(0.6f, 0.6f, 0.6f, 0.55f);
    static constexpr float pressedScale = 0.95f;

    static constexpr float panelCornerRadius = 18.0f;
    static constexpr float buttonCornerRadius = 14.0f;
    static constexpr float outlineWidth = Palette::uiOutlineWidth;
    static constexpr float textShadowOffset = 2.0f;

    static constexpr float titleSize = 60.0f;
    static constexpr float headingSize = 40.0f;
    static constexpr float bodySize = 28.0f;
    static constexpr float captionSize = 20.0f;
    static constexpr float buttonTextSize = 32.0f;

    static float fontSize(UITextStyle style, float custom);
    static bool bold(UITextStyle style, bool custom);
    // Makes the colours above known to scene loading: "uiDim", "uiPanel", "uiPanelLight",
    // "uiPanelOutline", "uiButton", "uiButtonOutline", "uiButtonAccent", "uiButtonDanger",
    // "uiButtonMuted", "uiText", "uiTextDark", "uiTextMuted", "uiTextShadow", "uiToggleOn",
    // "uiInputBackground". Idempotent.
    static void defineColorNames();
};

}  // namespace engine
