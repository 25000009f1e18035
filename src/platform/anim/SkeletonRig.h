#pragma once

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
    // The channel of each track of one animation (-1: left out), and whether two of its tracks
    // drive the same channel (never from a file: the loader refuses that).
    struct ClipTracks {
        std::vector<int> channels;
        bool shared = false;
    };
    // The tracks of the named animation; nullptr when it has none. Stays valid until the next bind.
    const ClipTracks* tracksOf(std::string_view clipName) const;
    // Writes only the channels `clip` keys, as sampled at `time` (`tracks` from tracksOf): the
    // frames after a full apply, while the other channels still hold the rest pose it wrote.
    // `cursors` holds each track's key cursor between frames (see Track::sample); `scratch` is
    // working room.
    void applyKeyed(const AnimationClip& clip, const ClipTracks& tracks, double time, std::vector<std::size_t>& cursors,
                    Pose& scratch) const;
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

    std::vector<Channel> channels_;
    // Per animation name, the channel of each of its tracks (-1: left out).
    std::map<std::string, ClipTracks, std::less<>> trackChannels_;
};

}  // namespace engine
