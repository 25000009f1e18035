#pragma once

#include <optional>
#include <string>

#include "platform/engine/Color.h"

namespace engine {

// A colour that may be left out: null (or a missing field) is none, anything else reads as a
// colour ("#rrggbb", [r, g, b(, a)] or a palette name).
template <>
struct FieldCodec<std::optional<Color>> {
    static std::string read(JsonView j, std::optional<Color>& out, LoadContext& ctx) {
        if (j.isNull()) {
            out.reset();
            return {};
        }
        Color c;
        if (std::string e = FieldCodec<Color>::read(j, c, ctx); !e.empty()) return e;
        out = c;
        return {};
    }
};

}  // namespace engine
