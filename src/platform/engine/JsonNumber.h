#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

namespace engine {

// Numbers read from files, checked before anything uses them. A JSON number that is finite as a
// double can still overflow a float (3.4e38) or an int, converting an out-of-range floating value
// to an integer is undefined behaviour, and 18446744073709551615 arrives as an unsigned 64-bit
// value. These work on any nlohmann json type (scene files use json, saves ordered_json).

// A finite number that fits T (float or double). False (out untouched) otherwise.
template <class T, class Json>
requires std::is_floating_point_v<T>
bool jsonToFloat(const Json& j, T& out) {
    if (!j.is_number()) return false;
    const double v = j.template get<double>();
    if (!std::isfinite(v)) return false;
    if (v < -static_cast<double>(std::numeric_limits<T>::max()) ||
        v > static_cast<double>(std::numeric_limits<T>::max()))
        return false;
    out = static_cast<T>(v);
    return true;
}

// A whole number (an integer, or a float without a fraction such as 250.0) that fits T. Returns ""
// and sets out, or says what is wrong: "expected a whole number" or "number out of range".
template <class T, class Json>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
std::string jsonToInteger(const Json& j, T& out) {
    using Limits = std::numeric_limits<T>;
    if (j.is_number_unsigned()) {
        const auto v = j.template get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(Limits::max())) return "number out of range";
        out = static_cast<T>(v);
        return {};
    }
    if (j.is_number_integer()) {
        const auto v = j.template get<std::int64_t>();
        if constexpr (std::is_signed_v<T>) {
            if (v < static_cast<std::int64_t>(Limits::min()) || v > static_cast<std::int64_t>(Limits::max()))
                return "number out of range";
        } else {
            if (v < 0 || static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(Limits::max()))
                return "number out of range";
        }
        out = static_cast<T>(v);
        return {};
    }
    if (j.is_number_float()) {
        const double d = j.template get<double>();
        if (!std::isfinite(d) || std::nearbyint(d) != d) return "expected a whole number";
        // The bounds as doubles: min is a power of two (exact); max + 1 is too, and the test is
        // strictly below it, since max itself may round up when it becomes a double.
        const double lowest = static_cast<double>(Limits::min());
        const double aboveHighest = static_cast<double>(Limits::max() / 2 + 1) * 2.0;
        if (d < lowest || d >= aboveHighest) return "number out of range";
        out = static_cast<T>(d);
        return {};
    }
    return "expected a whole number";
}

}  // namespace engine
