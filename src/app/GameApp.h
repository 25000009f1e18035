#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/App.h"

// What the command line asks for, beyond the main loop's own options.
struct GameOptions {
    engine::AppOptions app;
    std::string scene;          // --scene: a scene of the build or a scene file
    std::optional<int> level;   // --level: a level by index
    std::optional<unsigned long long> seed;
    // --validate: check these scene files (none given: every scene of the build) and stop.
    std::optional<std::vector<std::string>> validate;
    bool cheats = false;        // --cheats: the developer's test button in the main menu
    // --edit [FILE]: start in the level editor, on a new level or on a copy of this level file.
    std::optional<std::string> edit;
    std::string probe;          // --probe: play the level from this plan of moves (the level probe)
};

// Reads the command line. Returns an exit code when the program should stop at once: 0 after
// --help, 2 (after printing the usage and the error) for an unknown flag or a bad value.
std::optional<int> parseCommandLine(int argc, char** argv, GameOptions& options);

// The game's command line and main loop. Returns the process exit code: 0 after a normal run,
// 1 when the game cannot start, 2 for a bad command line.
int runGame(int argc, char** argv);

// Checks scene files without playing them and prints one line per fault. Returns 0 when every
// file checks out, 1 otherwise. No files: every scene of the build.
int validateScenes(const std::vector<std::string>& files);
