#pragma once

#include <SDL_keycode.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Math.h"

namespace engine {

// The player's input as game code reads it during a frame. The primary pointer is the left mouse
// button or the first finger on a touch screen, at a position in output pixels (origin top-left,
// y down: what Camera::screenToWorld takes). "Down" and "up" hold for the one frame the change
// happened in; a press and a release never share a frame (the release waits for the next one),
// so every press is seen. With no input system (a bare world) everything reads as untouched.
class Input final {
public:
    Input() = delete;

    static bool getPointerDown();  // went down this frame
    static bool getPointer();      // is held
    static bool getPointerUp();    // was released this frame
    static Vec2 pointerPosition();
    // The fingers on a touch screen this frame (0 with a mouse), in the order they came down, and
    // where each is in output pixels: two of them pinch. The first is the pointer too.
    static int touchCount();
    static Vec2 touchPosition(int index);

    static bool getKeyDown(SDL_Keycode key);
    static bool getKey(SDL_Keycode key);
    static bool getKeyUp(SDL_Keycode key);

    // Escape or the Android back key went down this frame and nobody has handled it yet. Whoever
    // handles it (a menu closing) calls consumeBack(); a back nobody handles quits the app.
    static bool backPressed();
    static void consumeBack();

    // True when the player points with a finger (a touch screen), false with a mouse: texts that
    // tell the player what to do say "Tap" or "Click" by it.
    static bool pointerIsTouch();

    // Input made up by tests and replays, taken in at the start of the next frame in the order
    // given, exactly like the player's.
    static void injectPointerDown(Vec2 pixel);
    static void injectPointerMove(Vec2 pixel);
    static void injectPointerUp();
    static void injectPointerUp(Vec2 pixel);
    static void injectKeyDown(SDL_Keycode key);
    static void injectKeyUp(SDL_Keycode key);
    // A press and a release at the centre of the UI widget at this scene path ("UI/Canvas/Play").
    static void injectClick(const std::string& path);

    // Where a UI widget is on the screen: the UI module answers with the centre of the widget at a
    // scene path (in output pixels), or nothing when there is no such widget. Until one is set,
    // a click is an error line.
    using ClickResolver = std::function<std::optional<Vec2>(const std::string& path)>;
    static void setClickResolver(ClickResolver resolver);
    static const ClickResolver& clickResolver();
};

}  // namespace engine
