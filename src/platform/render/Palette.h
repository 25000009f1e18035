#pragma once

#include "platform/engine/Color.h"

namespace engine {

// The game's look in one place: flat colours, a dark outline on every figure. Scene files and
// templates write these by name ("color": "playerBlue"), so a change here recolours them all.
// Hazards read by state without colour too: "hazard" goes with "hazardStripe" stripes while it
// can hurt, "resting" grey when it cannot.
class Palette final {
public:
    Palette() = delete;

    static constexpr Color skyTop = Color::hex(0x7cc4ee);
    static constexpr Color skyBottom = Color::hex(0xdff1fa);
    static constexpr Color stone = Color::hex(0x8d8f99);
    static constexpr Color stoneDark = Color::hex(0x686a75);
    static constexpr Color earth = Color::hex(0x8b5e3c);
    static constexpr Color earthDark = Color::hex(0x6a452a);
    static constexpr Color grass = Color::hex(0x6cbf4a);
    static constexpr Color wood = Color::hex(0xb07a45);
    static constexpr Color playerBlue = Color::hex(0x3f7fdb);
    static constexpr Color playerBlueDark = Color::hex(0x2b5aa3);
    static constexpr Color goblinGreen = Color::hex(0x5fae3e);
    static constexpr Color goblinGreenDark = Color::hex(0x3f7a28);
    static constexpr Color gold = Color::hex(0xf6c744);
    static constexpr Color goldDark = Color::hex(0xc9971c);
    static constexpr Color hazard = Color::hex(0xe0453a);
    static constexpr Color hazardStripe = Color::hex(0x8e2219);
    static constexpr Color resting = Color::hex(0x9b9ca3);
    static constexpr Color outline = Color::hex(0x262630);
    static constexpr Color text = Color::hex(0xffffff);
    static constexpr Color textDark = Color::hex(0x262630);
    static constexpr Color panel = Color::hex(0x2f3542);  // opaque: a panel over another never shows it through
    static constexpr Color shadow = Color::hex(0x000000, 0.25f);
    static constexpr Color missingImage = Color::hex(0xff00ff);

    // Outline widths in world units: figures, and small details (eyes, coins, rope strands).
    static constexpr float outlineWidth = 0.06f;
    static constexpr float thinOutlineWidth = 0.035f;
    // Outline of screen-space widgets, in pixels at the UI's reference resolution.
    static constexpr float uiOutlineWidth = 3.0f;

    // Makes the colours above known to scene loading by their names. Idempotent.
    static void defineColorNames();
};

}  // namespace engine
