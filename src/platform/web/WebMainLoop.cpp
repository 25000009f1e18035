#include "platform/web/WebMainLoop.h"

#include <emscripten.h>
#include <emscripten/stack.h>

#include <cstdint>
#include <cstdlib>
#include <utility>

// EM_ASM's JavaScript names its arguments $0, $1...
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

namespace engine::web {

namespace {
constexpr std::uintptr_t kKeptBelow = 256;  // room for this function's own frame
std::function<bool()> g_frame;
std::function<void()> g_finished;

void oneFrame() {
    if (g_frame()) return;
    emscripten_cancel_main_loop();
    if (g_finished) g_finished();
    // The page shows that the game has ended (it cannot close its own tab).
    EM_ASM({
        if (Module.onGameEnded) Module.onGameEnded();
    });
}
}  // namespace

void runMainLoop(std::function<bool()> frame, std::function<void()> finished) {
    g_frame = std::move(frame);
    g_finished = std::move(finished);
    // The callers' frames (the app's world, the command line's options) must outlive this call,
    // which leaves them by a JavaScript exception and never comes back. They stay in memory, but
    // each catch on the way out (the exception-catching wrappers around calls) sets the stack
    // pointer back to where it was when that call began: everything the browser calls later
    // (the frames, SDL's event handlers) would then build its own frames over them. So once the
    // way out is done, and before anything else runs, the stack pointer is set below them for
    // good: a microtask runs right after the task that called main, before any event or frame.
    const auto below = (emscripten_stack_get_current() - kKeptBelow) & ~std::uintptr_t{15};
    EM_ASM(
        {
            var keep = $0;
            Promise.resolve().then(function() { stackRestore(keep); });
        },
        below);
    // 0 frames per second: the browser's own rhythm (requestAnimationFrame), which also stops
    // while the tab is hidden. Simulating an endless loop leaves this call without returning.
    emscripten_set_main_loop(oneFrame, 0, 1);
    std::abort();  // not reached
}

}  // namespace engine::web
