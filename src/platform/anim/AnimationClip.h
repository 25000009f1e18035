#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tween/Easing.h"

namespace engine {

// Up to four numbers of one animated property: x, y(, z) of a position or scale, the angle of a
// rotation, r, g, b, a of a colour.
using AnimValue = std::array<float, 4>;

// One named animation of a SkeletonAnimation: keyframed tracks over child parts and timed
// events, immutable once loaded (see SkeletonAnimation.h for the file format).
struct AnimationClip {
    enum class Property { Position, Rotation, Scale, Color };

    struct Key {
        float time = 0.0f;
        AnimValue value{};
        Ease ease = Ease::Linear;  // shapes the motion from the previous key into this one
    };

    struct Track {
        std::string part;  // child path below the animated entity; "" is the entity itself
        Property property = Property::Position;
        int components = 2;     // how many numbers each key gives (the rest stay at the rest pose)
        std::vector<Key> keys;  // in time order

        // Writes the track's value at `time` into out[0 .. components). Before the first key
        // it holds the first key's value, after the last the last one's. False without keys.
        bool sample(double time, AnimValue& out) const;
        // The same, starting the search for the key from `cursor` (the first key later than the
        // time last sampled, kept by the caller between frames): a played animation's time moves
        // forward a little each frame, so the key is found in a step or two instead of a search.
        // The result is the same as sample(time, out) from any cursor.
        bool sample(double time, std::size_t& cursor, AnimValue& out) const;
    };

    struct EventKey {
        float time = 0.0f;
        std::string name;
    };

    std::string name;
    float duration = 1.0f;
    bool loop = false;
    std::vector<Track> tracks;
    std::vector<EventKey> events;  // in time order

    // The play count a play without one uses: 0 (for ever) when it loops, else once.
    int defaultPlayCount() const { return loop ? 0 : 1; }

    static std::string_view propertyName(Property property);
    static bool findProperty(std::string_view name, Property& out);
};

}  // namespace engine
