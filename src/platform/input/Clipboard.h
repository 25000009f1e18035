#pragma once

#include <string>

namespace engine {

// The system clipboard (SDL's), for texts the player copies out of the game or pastes in. Without
// a video system (headless runs, tests) the clipboard is the process's own, so the same calls work
// and can be tested.
class Clipboard final {
public:
    Clipboard() = delete;

    static bool setText(const std::string& text);
    static std::string text();
    // The most a paste takes: a clipboard can hold anything, the game reads no more than this.
    static constexpr std::size_t kMostBytes = 1u << 20;
};

}  // namespace engine
