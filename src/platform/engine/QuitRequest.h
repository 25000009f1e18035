#pragma once

namespace engine {

// A request to stop the run after the current frame, as closing the window does: made by game
// code (a "Quit?" answered yes) or by an input script's "quit", read by the main loop (App) and
// by a headless test world. Its own header, so that what makes the request (input/) need not
// know the app that reads it.
class QuitRequest final {
public:
    static void ask() { asked_ = true; }
    static bool asked() { return asked_; }
    static void clear() { asked_ = false; }

private:
    static inline bool asked_ = false;
};

}  // namespace engine
