/*
 * Evaluates a float curve through timed keys and reads such a curve from JSON. Evaluate searches
 * by halves and so relies on the keys being in time order: the constructor sorts them and AddKey
 * inserts in place. The key list is public, so code that edits it directly must keep that order
 * itself.
 */
#include "hazards/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/JsonNumber.h"

AnimationCurve::AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) { sortKeys(); }

// Stable, because the order of keys at one time has meaning: the last of them starts the segment
// that follows.
void AnimationCurve::sortKeys() {
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }

int AnimationCurve::AddKey(const Keyframe& key) {
    const auto at =
        std::upper_bound(keys.begin(), keys.end(), key.time, [](float t, const Keyframe& k) { return t < k.time; });
    // Taken before the insert, which may move the storage and leave `at` invalid. Adding time 1 to
    // keys at 0, 1, 1, 2 gives index 3.
    const auto index = at - keys.begin();
    keys.insert(at, key);
    return static_cast<int>(index);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    if (time <= keys.front().time) return keys.front().value;
    // With these two returns passed, time lies strictly between the first and last key, so `next`
    // is neither the beginning nor the end and both reads below are valid.
    if (time >= keys.back().time) return keys.back().value;
    // The segment [a, b] holding time: b is the first key later than time.
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    // Keys in order always give a positive span here; the check keeps the division below from a
    // zero or negative one if they are not.
    if (span <= 0.0f) return b.value;
    const float slope = (b.value - a.value) / span;
    const float m0 = std::isnan(a.outTangent) ? slope : a.outTangent;
    const float m1 = std::isnan(b.inTangent) ? slope : b.inTangent;
    // Tangents are in value per unit of time while s runs from 0 to 1, hence the factor span on m0
    // and m1. For keys (0, 0) and (2, 10) at time 0.5, s is 0.25: unset tangents give 2.5, and two
    // tangents of 0 give 1.5625.
    const float s = (time - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Cubic Hermite; with both tangents on the chord's slope this is exactly the straight line.
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * a.value + (s3 - 2.0f * s2 + s) * span * m0 +
           (-2.0f * s3 + 3.0f * s2) * b.value + (s3 - s2) * span * m1;
}

namespace engine {

namespace {

// Returns "" on success; `out` is written only once every number has passed.
std::string readKey(const nlohmann::json& j, Keyframe& out) {
    if (!j.is_array() || (j.size() != 2 && j.size() != 4))
        return "a key is [time, value] or [time, value, inTangent, outTangent]";
    float v[4] = {};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return "a key holds numbers only";
        if (!jsonToFloat(j[i], v[i])) return "a key number is out of range";
    }
    out = j.size() == 2 ? Keyframe(v[0], v[1]) : Keyframe(v[0], v[1], v[2], v[3]);
    return {};
}

}  // namespace

std::string FieldCodec<AnimationCurve>::read(JsonView view, AnimationCurve& out, LoadContext&) {
    const nlohmann::json& j = view.json();
    const nlohmann::json* list = &j;
    if (j.is_object()) {
        const auto it = j.find("keys");
        if (it == j.end()) return "expected {\"keys\": [[time, value], ...]}";
        list = &*it;
    }
    if (!list->is_array()) return "expected a list of keys [[time, value], ...]";
    std::vector<Keyframe> keys;
    for (std::size_t i = 0; i < list->size(); ++i) {
        Keyframe k;
        if (std::string e = readKey((*list)[i], k); !e.empty()) return "key " + std::to_string(i) + ": " + e;
        keys.push_back(k);
    }
    // Assigned only after every key was read, so an error leaves the earlier curve whole. An empty
    // list is accepted and evaluates to 0.
    out = AnimationCurve(std::move(keys));
    return {};
}

}  // namespace engine
