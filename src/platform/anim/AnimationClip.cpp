#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
constexpr std::array<std::pair<std::string_view, AnimationClip::Property>, 4> kProperties{{
    {"position", AnimationClip::Property::Position},
    {"rotation", AnimationClip::Property::Rotation},
    {"scale", AnimationClip::Property::Scale},
    {"color", AnimationClip::Property::Color},
}};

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

bool AnimationClip::Track::sample(double time, AnimValue& out) const {
    if (keys.empty()) return false;
    // The first key later than `time`: the segment runs from the one before it into it.
    const auto next = static_cast<std::size_t>(
        std::upper_bound(keys.begin(), keys.end(), time, [](double t, const Key& k) { return t < k.time; }) -
        keys.begin());
    const Key& to = next == keys.size() ? keys.back() : keys[next];
    const Key& from = next == 0 ? keys.front() : keys[next - 1];
    switch (components) {
        case 0: break;
        case 1: interpolate<1>(from, to, time, out); break;
        case 2: interpolate<2>(from, to, time, out); break;
        case 3: interpolate<3>(from, to, time, out); break;
        default: interpolate<4>(from, to, time, out); break;
    }
    return true;
}

void AnimationClip::SampleCache::clear() {
    times.clear();
    taken.clear();
    values.clear();
    used = 0;
}

const AnimValue* AnimationClip::valuesAt(double time) const {
    SampleCache& c = cache_;
    const std::size_t n = tracks.size();
    if (c.taken.empty() || c.used >= SampleCache::kMostUsed) {
        c.times.assign(SampleCache::kSlots, 0);
        c.taken.assign(SampleCache::kSlots, 0);
        c.values.assign(SampleCache::kSlots * n, AnimValue{});
        c.used = 0;
    }
    std::uint64_t bits = 0;  // the time's own bits: equal times, equal keys
    static_assert(sizeof bits == sizeof time);
    std::memcpy(&bits, &time, sizeof bits);
    std::size_t slot = static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 58) & (SampleCache::kSlots - 1);
    while (c.taken[slot]) {
        if (c.times[slot] == bits) return c.values.data() + slot * n;
        slot = (slot + 1) & (SampleCache::kSlots - 1);
    }
    c.taken[slot] = 1;
    c.times[slot] = bits;
    ++c.used;
    AnimValue* row = c.values.data() + slot * n;
    for (std::size_t t = 0; t < n; ++t) tracks[t].sample(time, row[t]);
    return row;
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
