#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Surface.h"

struct _TTF_Font;

namespace engine {

// The game's typeface, DejaVu Sans (bold for titles), opened once per pixel size. Measuring needs
// no display, so headless bounds and layouts match the window's. A missing font file is one
// warning; measurements then fall back to an estimate and nothing is drawn.
//
// The font ships with the game, in the assets' fonts/ folder, so text looks the same on every
// machine and an installed game needs no font package.
class FontCache final {
public:
    FontCache() = delete;

    static constexpr const char* kRegularName = "DejaVuSans.ttf";
    static constexpr const char* kBoldName = "DejaVuSans-Bold.ttf";

    // The font file to open: the one in the assets in use (Resources::root()), or, for a run whose
    // assets hold no fonts (a test's fixture folder), the one of the build's own assets.
    static std::string fontFile(bool bold);

    // Starts the font library and reads both font files (1.4 MB: reading them took a third of
    // the main menu's first text). For a worker, while nothing else uses fonts: every other call
    // of this class must come after it has returned (the window's start joins the worker first).
    static void prepare();

    // nullptr when the font cannot be opened. The size is rounded to whole pixels.
    static _TTF_Font* font(float pixelSize, bool bold);
    static int pixelSize(float size);
    // Distance from one line's top to the next one's.
    static float lineHeight(float pixelSize, bool bold);
    // Width of the widest line and height of all lines ("\n" starts a line), in pixels.
    static Vec2 measure(std::string_view text, float pixelSize, bool bold);
    static float lineWidth(std::string_view line, float pixelSize, bool bold);
    static std::vector<std::string_view> lines(std::string_view text);
    // One line drawn in white on transparent (a back end tints it when it draws it); nullptr when
    // the font cannot be opened or the line is empty.
    static SurfacePtr renderWhite(std::string_view line, float pixelSize, bool bold);
};

}  // namespace engine
