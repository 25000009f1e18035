#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Reflect.h"

class LevelManager;

// A level played from the editor (test-play) or from My levels. Its entity sits in the copy of the
// level that is loaded; the level manager then neither saves nor pays anything at the end (a
// player's own level is no way to the campaign's next level or to its gold), and with an army
// given it spawns that army instead of the saved one. The rehearsal records the player's pointer as an input
// script, so that a win is kept as the level's replay, and shows its own end panel with the way
// back to the editor. Esc or the Back button leave at any time.
class LevelRehearsal final : public engine::Component {
    ENGINE_COMPONENT(LevelRehearsal, engine::Component)
public:
    // "Kind:level:count" entries ("Swordman:1:3").
    std::vector<std::string> army;
    // Played from the first phase: only such a win proves the level.
    bool wholeLevel = true;
    // A player's own level played from My levels: nothing is recorded, the way back is there.
    bool fromMyLevels = false;

    static void reflect(engine::Reflect<LevelRehearsal>& r);
    static LevelRehearsal* current();

    // The replay of what was played so far (the format of tests/replays).
    nlohmann::json replay(bool won) const;
    // Seconds of script time at which a level loaded with --scene has its first frame: the
    // recorded times are shifted by it, so the replay lands on the same frames there.
    static constexpr double kSceneStartTime = 1.0 / 60.0;

    // Called by the level manager when the level ends.
    void onLevelEnded(bool victory);
    void Back();

protected:
    void onStart() override;
    void onFrame() override;

private:
    void record(const char* kind, bool withPoint);
    void showEnd(bool victory);

    // The pointer as recorded: "down", "move" or "up" at a script time, with its world point.
    struct Recorded {
        double t = 0.0;
        std::string pointer;
        bool hasWorld = false;
        double x = 0.0, y = 0.0;
    };
    std::vector<Recorded> events_;
    std::uint64_t startFrame_ = 0;
    bool started_ = false;
    bool ended_ = false;
    bool won_ = false;
    int endFrame_ = 0;
};
