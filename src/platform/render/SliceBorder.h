#pragma once

#include <string>

#include "platform/engine/Reflect.h"

namespace engine {

// The borders of a nine-slice picture in its own pixels: corners keep their size, edges stretch
// one way, the middle both ways.
struct SliceBorder {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    constexpr bool operator==(const SliceBorder&) const = default;
};

// One number for all four borders, or [left, top, right, bottom].
template <>
struct FieldCodec<SliceBorder> {
    static std::string read(JsonView j, SliceBorder& out, LoadContext&);
};

}  // namespace engine
