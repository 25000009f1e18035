#pragma once

#include "platform/render/Rect.h"

namespace engine {

class Painter;

// How the desktop games service shows an achievement the player has just unlocked: a small
// banner that slides up from the bottom of the screen with a trophy, "Achievement unlocked" and
// the achievement's name, stays a few seconds (real time) and slides away. It draws over the
// game and its menus and takes no pointer.
class AchievementToast final {
public:
    static constexpr const char* kHeading = "Achievement unlocked";

    // A toast is up.
    static bool showing();
    // Where the banner is at this output size after `shownFor` of its `total` seconds.
    static Rect bannerRect(Vec2 outputSize, double shownFor, double total);

    void draw(Painter& painter) const;
};

}  // namespace engine
