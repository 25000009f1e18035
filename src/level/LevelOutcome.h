#pragma once

#include <cstdint>
#include <string>

// The one line a level's end leaves in the log, so that a replay can be checked against another
// run of itself:
//   level "Level 3" ended: victory after 2210 frames, state hash 9f3c0a61d2e4b785
// The hash covers every character on the scene (kind, faction, level state, health, position)
// and the saved profile (level, gold, army size, each kind's upgrade, enhancements and trained
// count). Positions are taken to a thousandth of a unit, so that the same play gives the same
// hash in every build, whatever the optimiser does to the last bits of a float.
class LevelOutcome final {
public:
    LevelOutcome() = delete;

    static std::uint64_t stateHash();
    static std::string line(const std::string& sceneName, bool victory, std::uint64_t frames, std::uint64_t hash);
    // Logs the line for the level that is ending now.
    static void report(const std::string& sceneName, bool victory, std::uint64_t frames);
};
