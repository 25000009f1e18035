/*
 * Samples keyframe tracks and translates between animated properties and their text names, using
 * one table for both directions.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>

namespace engine {

namespace {
constexpr std::array<std::pair<std::string_view, AnimationClip::Property>, 4> kProperties{{
    {"position", AnimationClip::Property::Position},
    {"rotation", AnimationClip::Property::Rotation},
    {"scale", AnimationClip::Property::Scale},
    {"color", AnimationClip::Property::Color},
}};
}  // namespace

// Keys must be sorted by time. Between keys at 1 and 3, time 2 gives t = 0.5, shaped by the later
// key's easing. Before the first key or after the last, both ends are the same key, so its value
// holds.
bool AnimationClip::Track::sample(double time, AnimValue& out) const {
    if (keys.empty()) return false;
    // The first key later than `time`: the segment runs from the one before it into it.
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](double t, const Key& k) { return t < k.time; });
    const Key& to = next == keys.end() ? keys.back() : *next;
    const Key& from = next == keys.begin() ? keys.front() : *(next - 1);
    const float span = to.time - from.time;
    // A zero span would divide by zero, so it counts as finished.
    const float t = span > 0.0f ? static_cast<float>((time - from.time) / span) : 1.0f;
    const float eased = Easing::apply(to.ease, t);
    for (int i = 0; i < components; ++i) {
        const auto c = static_cast<std::size_t>(i);
        // At exactly 1 the key's value is copied, free of rounding error.
        out[c] = eased == 1.0f ? to.value[c] : from.value[c] + (to.value[c] - from.value[c]) * eased;
    }
    return true;
}

std::string_view AnimationClip::propertyName(Property property) {
    for (const auto& [name, p] : kProperties)
        if (p == property) return name;
    return "?";
}

// Needs an exact, case-sensitive match; on failure out is left untouched.
bool AnimationClip::findProperty(std::string_view name, Property& out) {
    for (const auto& [n, p] : kProperties) {
        if (n == name) {
            out = p;
            return true;
        }
    }
    return false;
}

}  // namespace engine
