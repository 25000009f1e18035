/*
 * Answers game code's input questions from the current InputSystem and feeds made-up input into
 * that same system's queue. The reads look up InputSystem::current() on every call and fall back
 * to a default when there is none. The click resolver is the one thing stored here: it is set from
 * outside and read by InputSystem when it turns a click into a press and a release.
 */
#include "platform/input/Input.h"

#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"

namespace engine {

namespace {
// A function-local static is built on first use, so a resolver can be set even during another
// file's static initialisation.
Input::ClickResolver& resolver() {
    static Input::ClickResolver r;
    return r;
}

void inject(InputEvent event) {
    if (InputSystem* input = InputSystem::current()) {
        input->queue(std::move(event));
    } else {
        Log::warning("Input: injected input with no input system to take it");
    }
}

using Kind = InputEvent::Kind;
using Space = InputEvent::Space;
}  // namespace

bool Input::getPointerDown() { return InputSystem::current() && InputSystem::current()->pointerDown(); }
bool Input::getPointer() { return InputSystem::current() && InputSystem::current()->pointerHeld(); }
bool Input::getPointerUp() { return InputSystem::current() && InputSystem::current()->pointerUp(); }
Vec2 Input::pointerPosition() { return InputSystem::current() ? InputSystem::current()->pointerPosition() : Vec2{}; }
int Input::touchCount() { return InputSystem::current() ? static_cast<int>(InputSystem::current()->touches().size()) : 0; }
Vec2 Input::touchPosition(int index) {
    const InputSystem* input = InputSystem::current();
    // An index outside the current touches gives a default Vec2, so a caller may ask for a finger
    // that has just lifted.
    if (!input || index < 0 || index >= static_cast<int>(input->touches().size())) return {};
    return input->touches()[static_cast<std::size_t>(index)];
}

bool Input::getKeyDown(SDL_Keycode key) { return InputSystem::current() && InputSystem::current()->keyDown(key); }
bool Input::getKey(SDL_Keycode key) { return InputSystem::current() && InputSystem::current()->keyHeld(key); }
bool Input::getKeyUp(SDL_Keycode key) { return InputSystem::current() && InputSystem::current()->keyUp(key); }

bool Input::pointerIsTouch() {
#ifdef __ANDROID__
    // With no input system Android answers true and other platforms false; otherwise the system's
    // own flag decides.
    return !InputSystem::current() || InputSystem::current()->pointerIsTouch();
#else
    return InputSystem::current() && InputSystem::current()->pointerIsTouch();
#endif
}
bool Input::backPressed() { return InputSystem::current() && InputSystem::current()->backPressed(); }
void Input::consumeBack() {
    if (InputSystem* input = InputSystem::current()) input->consumeBack();
}

void Input::injectPointerDown(Vec2 pixel) { inject(InputEvent::pointer(Kind::PointerDown, Space::Screen, pixel)); }
void Input::injectPointerMove(Vec2 pixel) { inject(InputEvent::pointer(Kind::PointerMove, Space::Screen, pixel)); }
// Without a position the release happens where the pointer already is.
void Input::injectPointerUp() { inject(InputEvent::pointer(Kind::PointerUp)); }
void Input::injectPointerUp(Vec2 pixel) { inject(InputEvent::pointer(Kind::PointerUp, Space::Screen, pixel)); }
void Input::injectKeyDown(SDL_Keycode key) { inject(InputEvent::keyEvent(Kind::KeyDown, key)); }
void Input::injectKeyUp(SDL_Keycode key) { inject(InputEvent::keyEvent(Kind::KeyUp, key)); }
void Input::injectClick(const std::string& path) { inject(InputEvent::click(path)); }

void Input::setClickResolver(ClickResolver r) { resolver() = std::move(r); }
const Input::ClickResolver& Input::clickResolver() { return resolver(); }

}  // namespace engine
