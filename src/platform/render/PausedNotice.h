#pragma once

#include "platform/render/Painter.h"

namespace engine {

// What a paused window shows: its last picture under a dark veil, with "Paused" in the middle,
// so a player coming back to the window sees why nothing moves. Drawn as a screen-space overlay
// above everything else (the UI and the rewarded-video overlay included) while the app is paused
// by focus loss or minimising.
class PausedNotice final {
public:
    PausedNotice() = delete;

    static constexpr int kOverlayOrder = 2'000'000;
    static constexpr const char* kText = "Paused";
    static constexpr Color kVeil = Color::hex(0x000000, 0.55f);

    // Sized to the output: the text is a tenth of the output's height, never below 24 pixels.
    static void draw(Painter& painter);
};

}  // namespace engine
