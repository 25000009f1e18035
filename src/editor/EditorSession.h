#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "editor/LevelDocument.h"
#include "platform/engine/Math.h"

// The level being edited and everything of the editor that must outlive its screen: a test-play
// loads the level as a scene of its own, and coming back finds the view, the selection and the
// undo history as they were. One per run.
struct EditorSession {
    struct Soldier {
        std::string kind = "Swordman";
        int level = 1;
        int count = 3;
    };

    LevelDocument doc;
    std::string name;          // the level's name in My levels ("" until first saved)
    int phase = 0;             // the phase on screen
    int selected = -1;         // child index of the selected piece in that phase, or -1
    engine::Vec2 pan;          // the view's centre, from the phase's centre
    float zoom = 1.0f;         // 1: the level's own view of 12 units' height
    bool snap = true;
    std::vector<Soldier> army{Soldier{}};
    // A win in test-play since the last edit: the level is proven, and this is how.
    bool verified = false;
    nlohmann::json replay;
    std::uint64_t verifiedVersion = 0;  // the history's version the win was on
    std::uint64_t savedVersion = 0;
    double lastAutosave = 0.0;
    std::string message;  // the last thing the editor told the player
    std::string returnTo = "menu";

    // The proof holds only for the level as it was won.
    bool proven() const { return verified && verifiedVersion == doc.history().version(); }

    static EditorSession& current();
    static bool active();
    static void start();  // a new session (a new level, or one about to be opened)
    static void end();
};
