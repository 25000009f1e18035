#include "platform/render/PausedNotice.h"

#include <algorithm>

#include "platform/render/Palette.h"

namespace engine {

void PausedNotice::draw(Painter& painter) {
    const Vec2 output = painter.outputSize();
    painter.fillRect({0.0f, 0.0f, output.x, output.y}, kVeil);
    const float size = std::max(24.0f, output.y * 0.1f);
    const Vec2 centre{output.x * 0.5f, output.y * 0.5f};
    // A soft shadow under the text keeps it readable over a bright picture.
    const float offset = std::max(1.0f, size * 0.04f);
    painter.drawText(kText, {centre.x + offset, centre.y + offset},
                     TextStyle{size, true, TextAlign::Center, TextVerticalAlign::Middle, Palette::shadow});
    painter.drawText(kText, centre, TextStyle{size, true, TextAlign::Center, TextVerticalAlign::Middle, Palette::text});
}

}  // namespace engine
