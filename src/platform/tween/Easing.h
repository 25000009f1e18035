#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Reflect.h"

namespace engine {

// The standard easing curves (Robert Penner's set), shared by tweens and animation keys.
// clang-format off
enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};
// clang-format on

// Evaluation and names of the curves. Names are written as data and code write them:
// "linear", "inQuad", "outBounce", "inOutSine", ... (matched without regard to case).
class Easing final {
public:
    Easing() = delete;

    // The eased fraction for progress t. Every curve is exactly 0 at t <= 0 and exactly 1 at
    // t >= 1, so a tween or a key lands on its value; back and elastic curves leave [0, 1] in
    // between. The exponential curves are rescaled to span 0 to 1 (the textbook formula starts
    // at 2^-10, which would make an "inExpo" tween jump at its start).
    static float apply(Ease ease, float t);

    // The curve of that name; false when there is none.
    static bool find(std::string_view name, Ease& out);
    // The curve of that name; an unknown name is a warning line and linear.
    static Ease byName(std::string_view name);
    static std::string_view name(Ease ease);
    // Every name, in enum order, for messages.
    static std::string allNames();
};

// An easing by name in scene files; an unknown name is a load error listing the known ones.
template <>
struct FieldCodec<Ease> {
    static std::string read(JsonView j, Ease& out, LoadContext&);
};

}  // namespace engine
