#pragma once

#include <SDL_keycode.h>

#include <string>

#include "platform/engine/Math.h"

namespace engine {

// One thing the player (or a test, or a replay) did, waiting for the frame that takes it in.
struct InputEvent {
    // Quit: the player closed the window (a script's way of ending the run where it stands).
    enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Click, FocusLost, Quit };
    // Where a pointer event's position is: none (it stays where it was), output pixels, or world
    // units, turned into pixels through the main camera when the event is taken in.
    enum class Space { None, Screen, World };

    Kind kind = Kind::PointerMove;
    Space space = Space::None;
    Vec2 position;
    SDL_Keycode key = SDLK_UNKNOWN;
    std::string path;  // Click: the UI entity's scene path

    static InputEvent pointer(Kind kind, Space space = Space::None, Vec2 position = {}) {
        InputEvent e;
        e.kind = kind;
        e.space = space;
        e.position = position;
        return e;
    }
    static InputEvent keyEvent(Kind kind, SDL_Keycode key) {
        InputEvent e;
        e.kind = kind;
        e.key = key;
        return e;
    }
    static InputEvent click(std::string path) {
        InputEvent e;
        e.kind = Kind::Click;
        e.path = std::move(path);
        return e;
    }
};

}  // namespace engine
