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

bool AnimationClip::Track::sample(double time, AnimValue& out) const {
    // The first key later than `time`: the segment runs from the one before it into it.
    std::size_t next = static_cast<std::size_t>(
        std::upper_bound(keys.begin(), keys.end(), time, [](double t, const Key& k) { return t < k.time; }) -
        keys.begin());
    return sample(time, next, out);
}

namespace {
// One segment's value for a fixed number of components (1 for a rotation, 2 or 3 for a position
// or scale, 4 for a colour), so the loops unroll.
template <std::size_t N>
void interpolate(const AnimationClip::Key& from, const AnimationClip::Key& to, double time, AnimValue& out) {
    // A segment between equal values (a pose held, or before the first and after the last key)
    // is that value whatever the easing: no easing curve to evaluate.
    bool held = true;
    for (std::size_t c = 0; c < N; ++c) held = held && from.value[c] == to.value[c];
    if (held) {
        for (std::size_t c = 0; c < N; ++c) out[c] = to.value[c];
        return;
    }
    const float span = to.time - from.time;
    const float t = span > 0.0f ? static_cast<float>((time - from.time) / span) : 1.0f;
    const float eased = Easing::apply(to.ease, t);
    if (eased == 1.0f) {
        for (std::size_t c = 0; c < N; ++c) out[c] = to.value[c];
        return;
    }
    for (std::size_t c = 0; c < N; ++c) out[c] = from.value[c] + (to.value[c] - from.value[c]) * eased;
}
}  // namespace

bool AnimationClip::Track::sample(double time, std::size_t& cursor, AnimValue& out) const {
    if (keys.empty()) return false;
    const std::size_t n = keys.size();
    // Back to the start when the time went back (a new cycle) or the cursor is of another clip.
    if (cursor > n || (cursor > 0 && time < keys[cursor - 1].time)) cursor = 0;
    while (cursor < n && !(time < keys[cursor].time)) ++cursor;
    const Key& to = cursor == n ? keys.back() : keys[cursor];
    const Key& from = cursor == 0 ? keys.front() : keys[cursor - 1];
    switch (components) {
        case 0: break;
        case 1: interpolate<1>(from, to, time, out); break;
        case 2: interpolate<2>(from, to, time, out); break;
        case 3: interpolate<3>(from, to, time, out); break;
        default: interpolate<4>(from, to, time, out); break;
    }
    return true;
}

std::string_view AnimationClip::propertyName(Property property) {
    for (const auto& [name, p] : kProperties)
        if (p == property) return name;
    return "?";
}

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
