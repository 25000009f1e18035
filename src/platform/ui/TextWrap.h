#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Breaks text into lines that fit a width, at spaces; "\n" always breaks. A word wider than the
// width stands on a line of its own rather than being cut.
class TextWrap final {
public:
    TextWrap() = delete;

    using Measure = std::function<float(std::string_view line)>;
    static std::string wrap(std::string_view text, float maxWidth, const Measure& width);
};

}  // namespace engine
