#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationSet.h"
#include "platform/engine/Entity.h"
#include "platform/engine/Ref.h"
#include "platform/render/Renderer.h"

namespace engine {

// The parts a skeleton's animations drive, found below its entity, and their rest pose. A
// channel is one property of one part that some animation of the set keys; a pose holds a value
// for every channel. Properties no animation keys are never written, so other code (tweens,
// game code) may move them.
class SkeletonRig final {
public:
    using Pose = std::vector<AnimValue>;

    // Finds every track's part below root and records the parts' current values as the rest
    // pose. Each problem (a missing part, a colour track on a part without a Renderer) becomes
    // a line of `problems` ("animation \"Idle\": no part \"Body\""); that track is left out.
    void bind(Entity& root, const AnimationSet& set, std::vector<std::string>& problems);

    // The pose of `clip` at `time`: its tracks' values, the rest pose for the channels it has no
    // keys for.
    void sample(const AnimationClip& clip, double time, Pose& out) const;
    // The parts' values right now (a cross-fade starts from there).
    void capture(Pose& out) const;
    void apply(const Pose& pose) const;
    // One track of the playing animation bound to its part, with what the frames need of it
    // beside it: a play lays its tracks out in one block (bindClip), and each frame walks that
    // block, with the values of the clip's tracks at the frame's time (AnimationClip::valuesAt,
    // shared by every skeleton playing that clip at that time).
    struct Binding {
        Ref<Entity> entity;
        Ref<Renderer> renderer;  // colour channels
        AnimValue rest{};        // the channel's rest value, under what the track keys
        std::uint32_t track = 0;  // of the clip
        std::int32_t channel = 0;
        AnimationClip::Property property = AnimationClip::Property::Position;
        int keyed = 0;       // the track's components
        int components = 0;  // the channel's: a 2D position or scale leaves z alone
    };
    // Lays out the tracks of `clip` for the frames (tracks of missing parts left out). False
    // when two of its tracks drive one channel (never from a file: the loader refuses that),
    // which is played by whole poses instead.
    bool bindClip(const AnimationClip& clip, std::vector<Binding>& out) const;
    // Writes the channels `bindings` key, as sampled at `time`: the frames after a full apply,
    // while the other channels still hold the rest pose it wrote.
    static void applyKeyed(const AnimationClip& clip, const std::vector<Binding>& bindings, double time);
    // A frame of a cross-fade: each channel of `live` written as from + (sampled - from) *
    // weight. `live` is what fadeChannels gave when the fade began; `target` holds the rest
    // pose there (restPose) and the sampled values of the bound channels after the call.
    void applyFade(const AnimationClip& clip, const std::vector<Binding>& bindings, double time, const Pose& from,
                   const std::vector<int>& live, float weight, Pose& target) const;
    // The channels a cross-fade from `from` into the animation of `bindings` changes: those it
    // keys, and those away from their rest value now. Every other channel is at rest at both
    // ends of the fade, so blending would leave it where it is.
    void fadeChannels(const std::vector<Binding>& bindings, const Pose& from, std::vector<int>& live) const;
    void restPose(Pose& out) const;
    static void blend(const Pose& from, const Pose& to, float weight, Pose& out);

    std::size_t channelCount() const { return channels_.size(); }

private:
    struct Channel {
        std::string part;
        AnimationClip::Property property;
        Ref<Entity> entity;
        Ref<Renderer> renderer;  // colour channels
        int components = 0;      // the most any track of this channel keys
        AnimValue rest{};
    };

    int channelFor(Entity& root, const AnimationClip::Track& track, std::string& problem);
    static AnimValue read(const Channel& channel);
    static void write(const Channel& channel, const AnimValue& value);
    static void write(AnimationClip::Property property, int components, Entity* e, Renderer* renderer,
                      const AnimValue& value);

    std::vector<Channel> channels_;
    // Per animation name, the channel of each of its tracks (-1: left out), and whether two of
    // them drive the same channel.
    struct ClipTracks {
        std::vector<int> channels;
        bool shared = false;
    };
    std::map<std::string, ClipTracks, std::less<>> trackChannels_;
};

}  // namespace engine
