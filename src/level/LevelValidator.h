#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Checks scene files without running them: that they load with their templates, and that a level
// keeps the contract the level flow relies on:
// - a main camera, and phases (PhaseManager) with distinct names that, in the order the level
//   runs them (by name), stand left to right;
// - every PUZZLE phase has its rope with start point, hook and departure point, a checkpoint
//   area on the checkpoint layer with its gathering point, and chests on the way;
// - every BATTLE phase has its battle area with enemies (whose templates exist) and both anchors,
//   and its start popup with a start button;
// - what the player must see of each phase (rope, hook, checkpoint, chests, battle anchors) lies
//   within the view at 4:3, the narrowest screen the game is laid out for, with the camera on
//   the phase;
// - every hazard (an active entity tagged "Trap") stands under the phase it plays in and in that
//   phase's place, since a phase's end clears its own hazards only.
// Scenes that are not levels (the main menu, the engine showcase) are only loaded.
class LevelValidator final {
public:
    // One problem: "file:entity:field: what". The entity is a path from the scene's top level;
    // the field names the component and its field where there is one.
    struct Fault {
        std::string file;
        std::string entity;
        std::string field;
        std::string what;
        std::string line() const { return file + ":" + entity + ":" + field + ": " + what; }
    };

    // The view the level fits: 12 units high, 16 wide at 4:3.
    static constexpr float kViewHalfHeight = 6.0f;
    static constexpr float kViewHalfWidth = 8.0f;

    // Needs a world with the game's types, layers and resources (as the game sets up).
    static std::vector<Fault> validateFile(const std::string& file);
    // The same for a scene already read (the editor checks the level it holds as it changes);
    // `file` names it in the faults and tells a level by its name.
    static std::vector<Fault> validateScene(const nlohmann::json& doc, const std::string& file);
};
