#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationSet.h"
#include "platform/anim/SkeletonRig.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Reflect.h"

namespace engine {

// Stands in for a skeletal animation runtime: named animations that key the local transforms
// and tint of child "parts", played with a play count or cross-faded, raising events as they go.
//
// In a scene or template file:
//   {"type": "SkeletonAnimation", "defaultAnimation": "Idle", "timeScale": 1,
//    "animations": {
//      "Idle":   {"duration": 1.0, "loop": true,
//                 "tracks": [{"part": "Body", "property": "position",
//                             "keys": [[0, [0, 0]], [0.5, [0, 0.1], "inOutSine"], [1, [0, 0]]]}]},
//      "Attack": {"duration": 0.4,
//                 "tracks": [{"part": "Arm", "property": "rotation",
//                             "keys": [[0, 0], [0.2, -60, "outCubic"], [0.4, 0]]},
//                            {"part": "Arm/Hand", "property": "color", "keys": [[0, "#ffffff"], [0.2, "#ff4040"]]}],
//                 "events": [{"time": 0.2, "name": "hit"}]}}}
// An animation: "duration" (seconds, above 0, required), "loop" (default false: plays once),
// "tracks", "events". A track: "part" (child path below this entity; "" is the entity itself),
// "property" and "keys". Properties and their key values:
//   position  local, [x, y] or [x, y, z] (a 2D track leaves z alone)
//   rotation  local, degrees about z
//   scale     local, s (uniform in x and y), [sx, sy] or [sx, sy, sz]
//   color     the tint of the part's Renderer: "#rrggbb", "#rrggbbaa", a colour name, [r, g, b(, a)]
// A key is [time, value] or [time, value, "easing"], times from 0 to the duration in order
// (two keys at one time make a jump). The easing (default linear, names as in Easing.h) shapes
// the motion from the previous key into this one. Before its first key a track holds the first
// value, after its last the last value. A part property that some animation of the set keys but
// the playing one does not is put back to its rest pose (its authored value when the component
// was created) when the animation starts, and not written again while it plays; properties no
// animation keys are never touched. Events: {"time", "name"}.
// Problems in the data are load errors naming the file, the entity and the animation; a part
// that cannot be found is an error line when the component is created, and its track is left out.
//
// Play counts: -1 the animation's own (for ever when it loops, else once), 0 for ever, n plays it
// n times and then holds its last frame. Events, raised from the AnimationSystem's lateFrame
// after the pose of the frame is applied (handlers may play() again, which drops the events the
// old play still had queued for that frame):
//   event(animation, name)  a keyed event's time was reached (each cycle)
//   loopComplete(animation) a cycle ended, for plays of more than one cycle (the last one too)
//   complete(animation)     the play count is used up, after that cycle's loopComplete
class SkeletonAnimation final : public Component {
    ENGINE_COMPONENT(SkeletonAnimation, Component)
public:
    std::string defaultAnimation;  // played with its own play count when the component is created
    AnimationSet animations;
    float timeScale = 1.0f;  // multiplies the game's scaled time; 0 holds the animation

    Event<const std::string&> complete;
    Event<const std::string&> loopComplete;
    Event<const std::string&, const std::string&> event;

    static void reflect(Reflect<SkeletonAnimation>& r);

    // Starts the animation from its first frame (again, when it is the one playing). An unknown
    // name is a warning and changes nothing; returns whether it started.
    bool play(std::string_view name, int playCount = -1);
    // The same, blending from the pose the parts have now into the animation over fadeSeconds.
    bool fadeIn(std::string_view name, float fadeSeconds, int playCount = -1);
    // Halts where it is (the pose stays), with no complete; currentAnimation() becomes "".
    void stop();

    // The animation last started, also once it has completed; "" before any and after stop().
    const std::string& currentAnimation() const { return current_; }
    // The animation last started, whatever happened since.
    const std::string& lastAnimation() const { return last_; }
    bool hasAnimation(std::string_view name) const { return animations.contains(name); }
    // Advancing: false once the play count is used up, after stop() and before any play.
    bool isPlaying() const { return playing_; }
    // Seconds into the current cycle.
    double time() const { return time_; }

    // Replaces the animations (from code); the parts are found again and nothing plays.
    void setAnimations(AnimationSet set);

protected:
    void onCreate() override;

private:
    friend class AnimationSystem;

    struct Pending {
        enum class Kind { Keyed, LoopComplete, Complete } kind;
        std::string name;  // the keyed event's
    };

    // One frame of animation time (the system's call).
    void advance(float dt);
    void bindParts();
    void start(std::shared_ptr<const AnimationClip> clip, int playCount);
    void stepClock(double seconds, std::vector<Pending>& pending);
    bool finishCycle(std::vector<Pending>& pending);
    void queueKeyedEvents(double from, double to, std::vector<Pending>& pending);
    void applyPose();
    void raise(const std::vector<Pending>& pending);
    std::string where() const;

    SkeletonRig rig_;
    bool bound_ = false;  // parts found (onCreate has run)
    std::shared_ptr<const AnimationClip> clip_;
    std::string current_;
    std::string last_;
    double time_ = 0.0;
    int playCount_ = 1;  // 0: for ever
    int cyclesDone_ = 0;
    bool playing_ = false;
    bool atCycleStart_ = true;      // the next step includes events at time 0
    std::uint64_t generation_ = 0;  // bumped by every play and stop
    bool fading_ = false;
    float fadeSeconds_ = 0.0f;
    double fadeElapsed_ = 0.0;
    SkeletonRig::Pose fadeFrom_;
    SkeletonRig::Pose target_;
    SkeletonRig::Pose blended_;
    // Set by a full apply of the playing animation (no fade): its rest channels are written, and
    // later frames write only the channels it keys (most of a character's parts rest in most of
    // its animations). Cleared by every play, stop and bind.
    bool restHeld_ = false;
    // The tracks of clip_ bound to their parts (rig_.bindClip), when it was bound and has one
    // track per channel; otherwise every frame applies a whole pose.
    std::vector<SkeletonRig::Binding> bindings_;
    bool bindingsReady_ = false;
    std::vector<int> fadeLive_;  // the channels the fade in progress moves
    void bindClip();
};

}  // namespace engine
