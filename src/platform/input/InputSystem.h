#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/engine/EngineModules.h"
#include "platform/engine/System.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputScript.h"

struct SDL_Window;

namespace engine {

// Collects the window's input events as they are polled and turns them into each frame's state
// at the start of the frame (see Input for how game code reads it). Injected events and a played
// script join the same queue, so tests and replays go through the very path the player's input
// takes. An event that would make a second change of the same thing in one frame (a release right
// after a press) waits for the next frame, with everything after it.
class InputSystem final : public System {
public:
    explicit InputSystem(const SystemOptions& options);
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The world's input system; nullptr when there is none.
    static InputSystem* current() { return current_; }

    void handleEvent(const SDL_Event& event) override;
    void beginFrame() override;

    void queue(InputEvent event) { pending_.push_back(std::move(event)); }
    // Plays the script from the next frame on (replacing one still playing).
    void play(InputScript script);
    bool scriptFinished() const { return !script_ || next_ >= script_->entries().size(); }

    bool pointerDown() const { return pointerDown_; }
    bool pointerHeld() const { return pointerHeld_; }
    bool pointerUp() const { return pointerUp_; }
    Vec2 pointerPosition() const { return pointerPosition_; }
    bool keyDown(SDL_Keycode key) const { return keysDown_.contains(key); }
    bool keyHeld(SDL_Keycode key) const { return keysHeld_.contains(key); }
    bool keyUp(SDL_Keycode key) const { return keysUp_.contains(key); }
    bool backPressed() const { return back_ && !backConsumed_; }
    void consumeBack() { backConsumed_ = true; }
    bool pointerIsTouch() const { return pointerIsTouch_; }
    // The fingers on the screen this frame, in the order they came down, in output pixels.
    const std::vector<Vec2>& touches() const { return touches_; }

private:
    void handleMouse(const SDL_Event& event);
    void handleFinger(const SDL_Event& event);
    void resetFrame();
    void takeDueScriptEvents();
    void expandClick();
    // False when the event must wait for the next frame.
    bool apply(const InputEvent& event);
    bool applyPointer(const InputEvent& event);
    bool applyKey(const InputEvent& event);
    void releaseEverything();
    std::optional<Vec2> place(const InputEvent& event) const;
    Vec2 windowPointToPixels(float x, float y) const;

    static inline InputSystem* current_ = nullptr;

    SDL_Window* window_;
    std::deque<InputEvent> pending_;
    std::optional<InputScript> script_;
    std::size_t next_ = 0;
    std::optional<double> scriptStart_;
    std::optional<std::int64_t> finger_;  // the touch that is the pointer
    // Every finger down, as the events have it (in the order they came down), and as the frame
    // sees it: taken at the start of each frame, so one frame reads one picture of the hand.
    std::vector<std::pair<std::int64_t, Vec2>> fingers_;
    std::vector<Vec2> touches_;

    bool pointerDown_ = false;
    bool pointerHeld_ = false;
    bool pointerUp_ = false;
    bool pointerChanged_ = false;  // pressed or released this frame
    Vec2 pointerPosition_;
    std::set<SDL_Keycode> keysDown_;
    std::set<SDL_Keycode> keysHeld_;
    std::set<SDL_Keycode> keysUp_;
    bool back_ = false;
    bool backConsumed_ = false;
    // What the player points with: a finger once a touch came, a mouse once the mouse pressed;
    // before either, what the platform has (phones are touched, desktops have a mouse).
#ifdef __ANDROID__
    bool pointerIsTouch_ = true;
#else
    bool pointerIsTouch_ = false;
#endif
};

}  // namespace engine
