#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Reflect.h"

// A player inside the game for the level probe (tools/level_probe.py): it plays a level from a
// plan of moves given phase by phase, each timed from the moment its phase starts and placed in
// the phase's own coordinates, so a plan holds whatever earlier phases took. It watches what
// happens and prints one line when the level ends (or the run stops):
//
//   probe {"level": "Level 5", "outcome": "victory", "frames": 1790, "geometry": [...], "phases": [...]}
//
// The plan (JSON):
//   {"phases": {"Phase 1": [{"t": 0.6, "down": [-5.3, -0.9]}, {"t": 0.65, "move": [-5.2, -0.8]},
//                           {"t": 2.0, "up": true}, ...],
//               "Phase 3": [{"t": 1.2, "start": true}]},
//    "stopAfter": "Phase 2",          // optional: stop once this phase is over
//    "stuckAfter": {"Phase 2": 6.5},  // optional: give up ("stuck") when the hook has not
//                                     // reached the checkpoint that long after the phase began
//    "seconds": 90}                   // optional: give up then ("unfinished"), default 120
// "down"/"move" put the finger at a point of the phase, "up" lifts it, "start" presses the
// battle's start button. A finger still down when its phase ends is lifted then.
//
// Per phase it reports its type, the frame it started, the soldiers it started with and lost,
// the chests taken, the hazards that touched a soldier (by phase and entity name, with counts) and
// how it ended ("completed", "lost": the army died in it, "stuck": the hook never reached the
// checkpoint, "unfinished") and whether the hook ever rested on the checkpoint ("hooked"). The
// geometry is what the probe compares between phases: the rope's anchor, the hook's start, the
// checkpoint's lit zone, the solid outlines and the hazards, relative to the phase's centre.
class LevelProbe final : public engine::Component {
    ENGINE_COMPONENT(LevelProbe, engine::Component)
public:
    static void reflect(engine::Reflect<LevelProbe>&) {}

    // Reads the plan; "" when it reads well, else what is wrong.
    static std::string loadPlan(const std::string& file);
    static bool enabled();
    // Puts the player on a persistent entity of the running world.
    static void install();

protected:
    void onFrame() override;
    // Prints the line if the run stopped first: "unfinished".
    void onDestroy() override;
};
