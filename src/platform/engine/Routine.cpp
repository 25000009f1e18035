/*
 * Drives frame-stepped coroutines. start() runs a body to its first suspension, where an awaiter
 * writes into the promise what is being waited for; tick() checks that record and resumes the body
 * once it is met. A child routine moves into its parent's promise and is ticked from there, so
 * destroying the parent destroys it too.
 */
#include "platform/engine/Routine.h"

#include <exception>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace engine {

// Rethrows to learn the type. Afterwards the coroutine goes to its final suspension, so done()
// turns true and a waiting parent carries on.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("A routine stopped on an exception: ") + e.what());
    } catch (...) {
        Log::error("A routine stopped on an exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(o.handle_, nullptr);
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool Routine::start() {
    if (done()) return true;
    handle_.resume();
    return done();
}

bool Routine::tick() {
    if (done()) return true;
    promise_type& p = handle_.promise();
    switch (p.wait) {
        case Wait::NextFrame:
            // A wait begun in frame 10 holds through further ticks in frame 10 and ends in frame
            // 11.
            if (Time::frameCount() <= p.frame) return false;
            break;
        case Wait::Until:
            if (!p.until()) return false;
            p.until = nullptr;
            break;
        case Wait::Child:
            if (!p.child->tick()) return false;
            p.child.reset();
            break;
        case Wait::None:
            break;
    }
    // Cleared before resuming, because the next co_await writes its own wait during resume() and
    // clearing afterwards would erase it.
    p.wait = Wait::None;
    handle_.resume();
    return done();
}

void NextFrameAwaiter::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = Routine::Wait::NextFrame;
    h.promise().frame = Time::frameCount();
}

void UntilAwaiter::await_suspend(Routine::Handle h) {
    h.promise().wait = Routine::Wait::Until;
    h.promise().until = std::move(predicate);
}

bool ChildAwaiter::await_suspend(Routine::Handle h) {
    if (child.start()) return false;  // ended without waiting: carry straight on
    h.promise().wait = Routine::Wait::Child;
    h.promise().child = std::make_unique<Routine>(std::move(child));
    return true;
}

UntilAwaiter waitSeconds(float seconds) {
    // The deadline is fixed at the call, not at the co_await.
    const double end = Time::time() + seconds;
    return {[end] { return Time::time() >= end; }};
}

UntilAwaiter waitSecondsUnscaled(float seconds) {
    const double end = Time::unscaledTime() + seconds;
    return {[end] { return Time::unscaledTime() >= end; }};
}

}  // namespace engine
