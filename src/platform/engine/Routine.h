#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

// A frame-stepped routine: a C++20 coroutine owned by a component. It runs at once up to its first
// co_await when the component starts it, and from then on is resumed at most once per frame,
// after onFrame, whenever what it waits for holds. It ends with its owner.
//
//   Routine fade(float seconds) {
//       while (...) co_await nextFrame();
//       co_await waitUntil([&] { return done; });
//       co_await waitFor(child());      // runs child now, resumes when it ends
//   }
class Routine final {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class Wait { None, NextFrame, Until, Child };

    struct promise_type {
        Wait wait = Wait::None;
        std::uint64_t frame = 0;
        std::function<bool()> until;
        std::unique_ptr<Routine> child;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, nullptr)) {}
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    // Runs the body up to its first suspension. Returns done().
    bool start();
    // Resumes once if what it waits for holds. Returns done().
    bool tick();

    Handle handle() const { return handle_; }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_ = nullptr;
};

struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct UntilAwaiter {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct ChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Resume on the next frame.
inline NextFrameAwaiter nextFrame() { return {}; }
// Resume on the first frame the predicate holds (at once if it already does).
inline UntilAwaiter waitUntil(std::function<bool()> predicate) { return {std::move(predicate)}; }
// Run the child now and resume when it has ended (at once if it ends without waiting).
inline ChildAwaiter waitFor(Routine child) { return {std::move(child)}; }
// Resume once this much scaled game time has passed.
UntilAwaiter waitSeconds(float seconds);
// Resume once this much unscaled time has passed: keeps running while the game is paused.
UntilAwaiter waitSecondsUnscaled(float seconds);

}  // namespace engine
