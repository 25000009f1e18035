#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Reflect.h"

namespace engine {

// Linear RGBA, each 0 to 1.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    // 0xRRGGBB or 0xRRGGBBAA when withAlpha.
    static constexpr Color hex(std::uint32_t rgb, float alpha = 1.0f) {
        return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
    }
    static constexpr Color lerp(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
};

// "#rrggbb", "#rrggbbaa", [r, g, b] or [r, g, b, a] with components 0 to 1, or a colour name.
template <>
struct FieldCodec<Color> {
    static std::string read(JsonView j, Color& out, LoadContext&);
};

// Parses "#rrggbb" / "#rrggbbaa"; false when the text is not one.
bool parseHexColor(const std::string& text, Color& out);

// Colours by name ("outline", "playerBlue"), so that every scene and template writes the game's
// palette by name instead of copying its numbers. The render module defines the palette.
void defineColorName(const std::string& name, Color color);
bool findColorName(const std::string& name, Color& out);

}  // namespace engine
