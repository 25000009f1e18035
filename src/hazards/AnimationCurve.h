#pragma once

#include <limits>
#include <string>
#include <vector>

#include "platform/engine/Reflect.h"

// One key of a curve. A tangent left unset (NaN) follows the straight line to the neighbouring
// key, so a curve of plain keys is drawn as straight segments between them.
struct Keyframe {
    static constexpr float kFollowLine = std::numeric_limits<float>::quiet_NaN();

    float time = 0.0f;
    float value = 0.0f;
    float inTangent = kFollowLine;
    float outTangent = kFollowLine;

    Keyframe() = default;
    Keyframe(float time_, float value_) : time(time_), value(value_) {}
    Keyframe(float time_, float value_, float inTangent_, float outTangent_)
        : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}
};

// A keyframed float curve, as designers shape a speed over a path's progress: cubic Hermite
// segments between keys in time order, held flat before the first key and after the last.
class AnimationCurve final {
public:
    std::vector<Keyframe> keys;

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> k);

    int length() const { return static_cast<int>(keys.size()); }
    // Inserts the key in time order (after any key at the same time) and returns its index.
    int AddKey(float time, float value);
    int AddKey(const Keyframe& key);
    // 0 for a curve without keys; two keys at one time make a jump to the later one.
    float Evaluate(float time) const;

private:
    void sortKeys();
};

namespace engine {
// A list of keys, each [time, value] or [time, value, inTangent, outTangent], or
// {"keys": [...]}. Keys may come in any order; they are sorted by time.
template <>
struct FieldCodec<AnimationCurve> {
    static std::string read(JsonView j, AnimationCurve& out, LoadContext& ctx);
};
}  // namespace engine
