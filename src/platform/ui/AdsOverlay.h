#pragma once

#include <string>

#include "platform/render/Rect.h"

namespace engine {

class Painter;

// What the desktop advertising service's rewarded "video" looks like: a full-screen panel over
// everything, a little animated advert in a frame, a progress bar, "Reward in N s" and a Skip
// button that ends the video as skipped. It runs on real time (the game behind it is usually
// paused) and takes the pointer while it is up: nothing under it can be clicked. The advert's
// title is the game's to set (its own name, so the placeholder advertises the game itself).
class AdsOverlay final {
public:
    // A scripted click on this path presses the Skip button.
    static constexpr const char* kSkipPath = "AdsOverlay/Skip";

    // A desktop video is running.
    static bool showing();
    static Rect skipButtonRect(Vec2 outputSize);
    static void setTitle(std::string title);
    static const std::string& title();
    // "Reward in 3 s": whole seconds left, rounded up.
    static std::string countdownText(double secondsLeft);

    // The frame's pointer while the video is up: a click (press and release) on Skip skips it.
    void handlePointer(Vec2 outputSize);
    // Draws it when a video is running, in output pixels.
    void draw(Painter& painter) const;

private:
    void drawAdvert(Painter& painter, const Rect& frame, float scale, double t) const;
    void drawSkipButton(Painter& painter, float scale) const;

    bool skipPressed_ = false;
};

}  // namespace engine
