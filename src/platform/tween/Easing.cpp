/*
 * Turns an easing choice into a number or a name through one constant table that pairs each enum
 * value with its spelling and a plain function pointer. Evaluation and enum-to-name go straight to
 * a row by index, while name-to-enum scans the rows in order. Scene loading and code lookups share
 * that scan and differ only in how they treat an unknown name: the loader returns an error text,
 * the code path warns and goes on with linear. Nothing here changes after start-up apart from the
 * log.
 */
#include "platform/tween/Easing.h"

#include <nlohmann/json.hpp>
#include <tweeny/easing.h>
#include <array>
#include <cctype>
#include <cstdint>  // tweeny's headers use uint16_t without including it

#include "platform/engine/Log.h"

namespace engine {

namespace {

using Curve = float (*)(float);

struct EaseEntry {
    const char* name;
    Ease ease;
    Curve curve;
};

// tweeny's curves as plain functions of progress (0 to 1 onto 0 to 1).
template <class Fn>
constexpr Curve curveOf(Fn) {
    // The argument serves only to deduce Fn, whose static run does the work. The lambda captures
    // nothing, so it converts to a plain pointer that a constexpr table can hold.
    return [](float t) { return Fn::run(t, 0.0f, 1.0f); };
}

using E = tweeny::easing;
// Rows must stay in enum order, because entryOf uses the enum value as the index: Linear is 0 and
// InOutBounce is 30. A new curve needs its row at the matching place and a larger array size; a
// size without a row would leave a null name and a null curve.
constexpr std::array<EaseEntry, 31> kEases{{
    {"linear", Ease::Linear, curveOf(E::linear)},
    {"inQuad", Ease::InQuad, curveOf(E::quadraticIn)},
    {"outQuad", Ease::OutQuad, curveOf(E::quadraticOut)},
    {"inOutQuad", Ease::InOutQuad, curveOf(E::quadraticInOut)},
    {"inCubic", Ease::InCubic, curveOf(E::cubicIn)},
    {"outCubic", Ease::OutCubic, curveOf(E::cubicOut)},
    {"inOutCubic", Ease::InOutCubic, curveOf(E::cubicInOut)},
    {"inQuart", Ease::InQuart, curveOf(E::quarticIn)},
    {"outQuart", Ease::OutQuart, curveOf(E::quarticOut)},
    {"inOutQuart", Ease::InOutQuart, curveOf(E::quarticInOut)},
    {"inQuint", Ease::InQuint, curveOf(E::quinticIn)},
    {"outQuint", Ease::OutQuint, curveOf(E::quinticOut)},
    {"inOutQuint", Ease::InOutQuint, curveOf(E::quinticInOut)},
    {"inSine", Ease::InSine, curveOf(E::sinusoidalIn)},
    {"outSine", Ease::OutSine, curveOf(E::sinusoidalOut)},
    {"inOutSine", Ease::InOutSine, curveOf(E::sinusoidalInOut)},
    {"inExpo", Ease::InExpo, curveOf(E::exponentialIn)},
    {"outExpo", Ease::OutExpo, curveOf(E::exponentialOut)},
    {"inOutExpo", Ease::InOutExpo, curveOf(E::exponentialInOut)},
    {"inCirc", Ease::InCirc, curveOf(E::circularIn)},
    {"outCirc", Ease::OutCirc, curveOf(E::circularOut)},
    {"inOutCirc", Ease::InOutCirc, curveOf(E::circularInOut)},
    {"inBack", Ease::InBack, curveOf(E::backIn)},
    {"outBack", Ease::OutBack, curveOf(E::backOut)},
    {"inOutBack", Ease::InOutBack, curveOf(E::backInOut)},
    {"inElastic", Ease::InElastic, curveOf(E::elasticIn)},
    {"outElastic", Ease::OutElastic, curveOf(E::elasticOut)},
    {"inOutElastic", Ease::InOutElastic, curveOf(E::elasticInOut)},
    {"inBounce", Ease::InBounce, curveOf(E::bounceIn)},
    {"outBounce", Ease::OutBounce, curveOf(E::bounceOut)},
    {"inOutBounce", Ease::InOutBounce, curveOf(E::bounceInOut)},
}};

// A value outside the enum gets the linear row; a negative one becomes a huge index and lands
// there too.
const EaseEntry& entryOf(Ease ease) {
    const auto index = static_cast<std::size_t>(ease);
    return index < kEases.size() ? kEases[index] : kEases[0];
}

bool isExponential(Ease ease) { return ease == Ease::InExpo || ease == Ease::OutExpo || ease == Ease::InOutExpo; }

// The cast to unsigned char is needed because tolower is undefined for negative char values.
bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

float Easing::apply(Ease ease, float t) {
    if (!(t > 0.0f)) return 0.0f;  // also NaN
    if (t >= 1.0f) return 1.0f;
    const Curve curve = entryOf(ease).curve;
    const float value = curve(t);
    if (!isExponential(ease)) return value;
    // Stretch 2^-10 .. 1-2^-10 (whatever the exact ends of this curve) onto 0 .. 1.
    const float start = curve(0.0f);
    // With ends 2^-10 and 1, a raw 0.03125 at t = 0.5 comes out as about 0.0303.
    const float end = curve(1.0f);
    return (value - start) / (end - start);
}

// Leaves out untouched when nothing matches; byName relies on this to keep its linear default.
bool Easing::find(std::string_view name, Ease& out) {
    for (const EaseEntry& e : kEases) {
        if (sameNameIgnoringCase(e.name, name)) {
            out = e.ease;
            return true;
        }
    }
    return false;
}

Ease Easing::byName(std::string_view name) {
    Ease ease = Ease::Linear;
    if (!find(name, ease)) Log::warning("Unknown easing \"" + std::string(name) + "\": using linear");
    return ease;
}

std::string_view Easing::name(Ease ease) { return entryOf(ease).name; }

std::string Easing::allNames() {
    std::string names;
    for (const EaseEntry& e : kEases) names += (names.empty() ? "" : ", ") + std::string(e.name);
    return names;
}

std::string FieldCodec<Ease>::read(JsonView view, Ease& out, LoadContext&) {
    const nlohmann::json& j = view.json();
    if (!j.is_string()) return "expected an easing name";
    // Uses find, not byName, so a misspelt name fails the load instead of quietly becoming linear.
    if (!Easing::find(j.get<std::string>(), out))
        return "unknown easing \"" + j.get<std::string>() + "\" (known: " + Easing::allNames() + ")";
    return {};
}

}  // namespace engine
