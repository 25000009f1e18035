/*
 * Registers the palette's colours under the names that scene files use, through one table of name
 * and value pairs.
 */
#include "platform/render/Palette.h"

namespace engine {

// A new palette colour needs its own row here before it can be written by name. missingImage has
// no row, so this gives it no name; white, black and clear come from Color.
void Palette::defineColorNames() {
    const std::pair<const char*, Color> names[] = {
        {"skyTop", skyTop},           {"skyBottom", skyBottom},
        {"stone", stone},             {"stoneDark", stoneDark},
        {"earth", earth},             {"earthDark", earthDark},
        {"grass", grass},             {"wood", wood},
        {"playerBlue", playerBlue},   {"playerBlueDark", playerBlueDark},
        {"goblinGreen", goblinGreen}, {"goblinGreenDark", goblinGreenDark},
        {"gold", gold},               {"goldDark", goldDark},
        {"hazard", hazard},           {"hazardStripe", hazardStripe},
        {"resting", resting},         {"outline", outline},
        {"text", text},               {"textDark", textDark},
        {"panel", panel},             {"shadow", shadow},
        {"white", Color::white()},    {"black", Color::black()},
        {"clear", Color::clear()},
    };
    for (const auto& [name, color] : names) defineColorName(name, color);
}

}  // namespace engine
