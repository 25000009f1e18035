#pragma once

#include <array>
#include <cstdint>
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

    // The value of every track at `time` (tracks.size() of them, in track order; each track's
    // own components as Track::sample writes them, the others 0). The last few dozen times asked
    // are kept: a play's time after k frames is the same sum of frame steps for every skeleton,
    // so a crowd playing one clip asks for the same few times, and each is sampled once. The
    // pointer holds until the next call. The clip's tracks must not change once it is sampled
    // (a loaded clip is shared as const; a copy starts with nothing kept).
    const AnimValue* valuesAt(double time) const;

private:
    class SampleCache {
    public:
        SampleCache() = default;
        SampleCache(const SampleCache&) {}
        SampleCache& operator=(const SampleCache&) {
            clear();
            return *this;
        }
        void clear();
        // Open addressing over a time's bits; cleared whole when it fills.
        static constexpr std::size_t kSlots = 64;
        static constexpr std::size_t kMostUsed = 48;
        std::vector<std::uint64_t> times;  // the bits of each slot's time
        std::vector<std::uint8_t> taken;
        std::vector<AnimValue> values;  // kSlots rows of one value per track
        std::size_t used = 0;
    };
    mutable SampleCache cache_;
};

}  // namespace engine
