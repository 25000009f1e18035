/*
 * Reads a slice border from JSON, taking one number for all four sides or an array of exactly
 * four, and returns an empty string on success or the reason for refusing the value.
 */
#include "platform/render/SliceBorder.h"

#include <nlohmann/json.hpp>

#include "platform/engine/JsonNumber.h"

namespace engine {

std::string FieldCodec<SliceBorder>::read(JsonView view, SliceBorder& out, LoadContext&) {
    const nlohmann::json& j = view.json();
    if (j.is_number()) {
        float v = 0.0f;
        if (!jsonToFloat(j, v)) return "borders are finite numbers";
        if (v < 0.0f) return "borders are not negative";
        out = {v, v, v, v};
        return {};
    }
    if (!j.is_array() || j.size() != 4) return "expected a number or [left, top, right, bottom]";
    // Gathered here first, so a bad third entry leaves `out` as it was.
    float v[4];
    for (std::size_t i = 0; i < 4; ++i) {
        if (!j[i].is_number()) return "expected a number or [left, top, right, bottom]";
        if (!jsonToFloat(j[i], v[i])) return "borders are finite numbers";
        if (v[i] < 0.0f) return "borders are not negative";
    }
    out = {v[0], v[1], v[2], v[3]};
    return {};
}

}  // namespace engine
