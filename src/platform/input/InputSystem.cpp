/*
 * Gathers SDL events, injected input and a playing script into one queue, and turns that queue
 * into the state game code reads during a frame. handleEvent translates and queues; beginFrame
 * then clears the last frame's changes, adds the script entries now due and applies events in
 * order. An event that cannot share the frame with an earlier change stops the loop and waits,
 * with all those behind it, for the next frame. Finger tracking is updated as events arrive, but
 * held pointer and key state changes only in beginFrame.
 */
#include "platform/input/InputSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"

namespace engine {

namespace {
using Kind = InputEvent::Kind;
using Space = InputEvent::Space;

bool isBackKey(SDL_Keycode key) { return key == SDLK_ESCAPE || key == SDLK_AC_BACK; }

std::string pointText(Vec2 p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%g, %g)", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}
}  // namespace

InputSystem::InputSystem(const SystemOptions& options)
    : window_(options.window ? options.window->sdlWindow() : nullptr) {
    current_ = this;
}

InputSystem::~InputSystem() {
    // Cleared only if still this one, so destroying an older system does not unregister a newer
    // one.
    if (current_ == this) current_ = nullptr;
}

// Scales by output size over window size: with an 800x600 window and a 1600x1200 output, (100, 50)
// becomes (200, 100). Without a window, or with a zero size, the point is returned unchanged,
// which also avoids dividing by zero.
Vec2 InputSystem::windowPointToPixels(float x, float y) const {
    // On high-DPI screens the window's size in points is smaller than its output in pixels.
    int ww = 0, wh = 0, pw = 0, ph = 0;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    if (window_) SDL_GetWindowSizeInPixels(window_, &pw, &ph);
    if (ww <= 0 || wh <= 0 || pw <= 0 || ph <= 0) return {x, y};
    return {x * static_cast<float>(pw) / static_cast<float>(ww), y * static_cast<float>(ph) / static_cast<float>(wh)};
}

void InputSystem::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
            handleMouse(e);
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            handleFinger(e);
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) return;
            // The back key is recognised by its scancode, so isBackKey matches whatever keysym
            // came with it.
            const SDL_Keycode key = e.key.keysym.scancode == SDL_SCANCODE_AC_BACK ? SDLK_AC_BACK : e.key.keysym.sym;
            queue(InputEvent::keyEvent(e.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp, key));
            return;
        }
        case SDL_WINDOWEVENT:
            // The release of a button held while the window lost focus never comes.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) queue(InputEvent::pointer(Kind::FocusLost));
            return;
        default:
            return;
    }
}

void InputSystem::handleMouse(const SDL_Event& e) {
    if (e.type == SDL_MOUSEMOTION) {
        // Touches also arrive as mouse events; the finger events are the ones taken.
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        queue(InputEvent::pointer(Kind::PointerMove, Space::Screen,
                                  windowPointToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))));
        return;
    }
    if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return;
    // Only a press switches the mode; moving the mouse does not.
    if (e.type == SDL_MOUSEBUTTONDOWN) pointerIsTouch_ = false;
    queue(InputEvent::pointer(e.type == SDL_MOUSEBUTTONDOWN ? Kind::PointerDown : Kind::PointerUp, Space::Screen,
                              windowPointToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y))));
}

void InputSystem::handleFinger(const SDL_Event& e) {
    if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // the mouse again, dressed as a finger
    if (e.type == SDL_FINGERDOWN) pointerIsTouch_ = true;
    // Finger positions are fractions of the output.
    const Vec2 at{e.tfinger.x * Screen::size().x, e.tfinger.y * Screen::size().y};
    auto known = std::find_if(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.first == e.tfinger.fingerId; });
    if (e.type == SDL_FINGERUP) {
        if (known != fingers_.end()) fingers_.erase(known);
    } else if (known != fingers_.end()) {
        // Updated in place, so fingers_ stays in the order the fingers came down.
        known->second = at;
    } else if (e.type == SDL_FINGERDOWN) {
        fingers_.emplace_back(e.tfinger.fingerId, at);
    }
    // The first finger keeps the pointer until it lifts. If a second is still down then, its
    // motion updates only fingers_; the next finger to come down becomes the pointer.
    if (e.type == SDL_FINGERDOWN && !finger_) finger_ = e.tfinger.fingerId;
    if (!finger_ || *finger_ != e.tfinger.fingerId) return;  // only the first finger points
    Kind kind = Kind::PointerMove;
    if (e.type == SDL_FINGERDOWN) kind = Kind::PointerDown;
    if (e.type == SDL_FINGERUP) {
        kind = Kind::PointerUp;
        finger_.reset();
    }
    queue(InputEvent::pointer(kind, Space::Screen, at));
}

void InputSystem::play(InputScript script) {
    script_ = std::move(script);
    next_ = 0;
    // The script's clock starts at the first beginFrame that takes from it, not at this call.
    scriptStart_.reset();
}

void InputSystem::beginFrame() {
    resetFrame();
    touches_.clear();
    for (const auto& f : fingers_) touches_.push_back(f.second);
    takeDueScriptEvents();
    while (!pending_.empty()) {
        if (pending_.front().kind == Kind::Click) {
            expandClick();
            continue;
        }
        // A refused event stays at the front, which keeps the order. Press, release and move
        // queued together take three frames: the press, then the release, then the move.
        if (!apply(pending_.front())) break;
        pending_.pop_front();
    }
}

// A click becomes a press and a release at the widget's centre, asked of the UI now, when the
// widget is where the player would see it.
void InputSystem::expandClick() {
    const std::string path = std::move(pending_.front().path);
    pending_.pop_front();
    const auto& resolve = Input::clickResolver();
    if (!resolve) {
        Log::error("no UI to click " + path);
        return;
    }
    const std::optional<Vec2> at = resolve(path);
    if (!at) {
        Log::error("nothing to click at " + path);
        return;
    }
    // Pushed in reverse so the press ends up in front, and both go ahead of whatever was queued
    // after the click.
    pending_.push_front(InputEvent::pointer(Kind::PointerUp, Space::Screen, *at));
    pending_.push_front(InputEvent::pointer(Kind::PointerDown, Space::Screen, *at));
}

// Only the one-frame flags are cleared; held keys, the held pointer and its position carry over.
void InputSystem::resetFrame() {
    pointerDown_ = pointerUp_ = pointerChanged_ = false;
    keysDown_.clear();
    keysUp_.clear();
    back_ = backConsumed_ = false;
}

void InputSystem::takeDueScriptEvents() {
    if (scriptFinished()) return;
    if (!scriptStart_) scriptStart_ = Time::unscaledTime();
    const double elapsed = Time::unscaledTime() - *scriptStart_;
    const auto& entries = script_->entries();
    // The frame time is a float summed up: allow for its rounding so t = 0.5 lands on frame 30.
    while (next_ < entries.size() && entries[next_].time <= elapsed + 1e-6) queue(entries[next_++].event);
}

// False means the event must wait for a later frame; true means it is finished with, even if it
// was dropped.
bool InputSystem::apply(const InputEvent& e) {
    switch (e.kind) {
        case Kind::PointerDown:
        case Kind::PointerMove:
        case Kind::PointerUp:
            return applyPointer(e);
        case Kind::KeyDown:
        case Kind::KeyUp:
            return applyKey(e);
        case Kind::FocusLost:
            // Waits like a release would, so a press made this frame is seen before the pointer is
            // let go.
            if (pointerChanged_) return false;
            releaseEverything();
            return true;
        case Kind::Click:
            return true;  // expanded before it gets here
        case Kind::Quit:
            if (World::exists()) World::current().requestQuit();
            return true;
    }
    return true;
}

// World points are converted when the event is applied, so they follow the camera as it stands in
// that frame.
std::optional<Vec2> InputSystem::place(const InputEvent& e) const {
    if (e.space == Space::None) return pointerPosition_;
    if (e.space == Space::Screen) return e.position;
    if (const Camera* camera = Camera::main()) return camera->worldToScreen(e.position);
    Log::error("Input: no main camera to place the world point " + pointText(e.position));
    return std::nullopt;
}

bool InputSystem::applyPointer(const InputEvent& e) {
    // Moves after a press or release wait too: the position of that frame is where it happened.
    if (pointerChanged_) return false;
    const std::optional<Vec2> at = place(e);
    if (!at) return true;  // dropped, with an error line
    // A press while held or a release while not held is dropped before it can move the pointer.
    if (e.kind == Kind::PointerDown && pointerHeld_) return true;
    if (e.kind == Kind::PointerUp && !pointerHeld_) return true;
    pointerPosition_ = *at;
    if (e.kind == Kind::PointerDown) pointerHeld_ = pointerDown_ = pointerChanged_ = true;
    if (e.kind == Kind::PointerUp) {
        pointerHeld_ = false;
        pointerUp_ = pointerChanged_ = true;
    }
    return true;
}

bool InputSystem::applyKey(const InputEvent& e) {
    // A key may change once a frame. For a press and release queued together, the release waits
    // for the next frame; different keys can change in the same one.
    if (keysDown_.contains(e.key) || keysUp_.contains(e.key)) return false;
    if (e.kind == Kind::KeyDown) {
        // insert reports whether the key was new; a second press of a held key is dropped.
        if (!keysHeld_.insert(e.key).second) return true;
        keysDown_.insert(e.key);
        if (isBackKey(e.key)) back_ = true;
    } else {
        if (keysHeld_.erase(e.key) == 0) return true;
        keysUp_.insert(e.key);
    }
    return true;
}

void InputSystem::releaseEverything() {
    if (pointerHeld_) {
        pointerHeld_ = false;
        pointerUp_ = pointerChanged_ = true;
    }
    finger_.reset();
    // A forgotten finger's later motion is ignored until it comes down again.
    fingers_.clear();
    touches_.clear();
    for (const SDL_Keycode key : keysHeld_) keysUp_.insert(key);
    keysHeld_.clear();
}

}  // namespace engine
