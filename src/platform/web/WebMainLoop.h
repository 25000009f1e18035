#pragma once

#include <functional>

namespace engine::web {

// In the browser the page owns the loop: a program that loops by itself never lets the page
// draw or take input. The app hands its per-frame body here, and the browser calls it once per
// animation frame until it returns false (the game quit); then `finished` runs once.
//
// Does not return to its caller: the caller's stack stays as it is (the browser build keeps it),
// so locals of the caller that the frame body refers to remain valid for the whole run.
[[noreturn]] void runMainLoop(std::function<bool()> frame, std::function<void()> finished);

}  // namespace engine::web
