#include "platform/ui/AchievementToast.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/Painter.h"
#include "platform/render/Palette.h"
#include "platform/services/DesktopGamesService.h"
#include "platform/services/GamesService.h"
#include "platform/ui/UiLook.h"

namespace engine {

namespace {

constexpr Vec2 kReference{1280.0f, 720.0f};
constexpr double kSlideSeconds = 0.3;
// In reference units of a 1280x720 screen. Along the bottom edge: achievements come at the end
// of a level, when the video offer and the end-of-level menu stand in the middle with their
// titles at the top, and their buttons end above this.
constexpr Vec2 kSize{480.0f, 84.0f};

const services::DesktopGamesService::Toast* currentToast() {
    // With any other games service the cast gives null, which callers treat as no toast.
    const auto* desktop = dynamic_cast<const services::DesktopGamesService*>(&services::GamesService::get());
    return desktop ? desktop->currentToast() : nullptr;
}

// The smaller ratio keeps the layout inside the output: 1920 by 1080 gives 1.5, while 1280 by 1440
// gives 1.
float scaleFor(Vec2 output) { return std::min(output.x / kReference.x, output.y / kReference.y); }

// A five-pointed star, the trophy's face.
void starPoints(Vec2 c, float outer, std::vector<Vec2>& out) {
    constexpr float kPi = 3.14159265358979323846f;
    out.clear();
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 == 0 ? outer : outer * 0.45f;
        // Starts at -90 degrees, which is straight up because y grows downwards, and steps by 36
        // degrees between outer and inner points.
        const float a = -kPi / 2.0f + static_cast<float>(i) * kPi / 5.0f;
        out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
}

}  // namespace

bool AchievementToast::showing() { return currentToast() != nullptr; }

Rect AchievementToast::bannerRect(Vec2 output, double shownFor, double total) {
    const float s = scaleFor(output);
    const Vec2 size{kSize.x * s, kSize.y * s};
    const float margin = 12.0f * s;
    // Slides in over the first moments and out over the last.
    const double in = std::clamp(shownFor / kSlideSeconds, 0.0, 1.0);
    const double out = std::clamp((total - shownFor) / kSlideSeconds, 0.0, 1.0);
    const float shown = static_cast<float>(std::min(in, out));
    const float eased = 1.0f - (1.0f - shown) * (1.0f - shown);
    const float y = output.y - (size.y + margin) * eased;
    return {(output.x - size.x) * 0.5f, y, size.x, size.y};
}

void AchievementToast::draw(Painter& painter) const {
    const services::DesktopGamesService::Toast* toast = currentToast();
    if (!toast) return;
    const Vec2 output = painter.outputSize();
    const float s = scaleFor(output);
    const Rect r = bannerRect(output, toast->shownFor, services::DesktopGamesService::kToastSeconds);
    painter.fillRoundedRect(r, UiLook::panelCornerRadius * s,
                            UiLook::panel.withAlpha(1.0f));  // over whatever is behind
    painter.strokeRoundedRect(r, UiLook::panelCornerRadius * s, UiLook::outlineWidth * s, Palette::goldDark);

    const float radius = 28.0f * s;
    const Vec2 badge{r.x + 18.0f * s + radius, r.y + r.h * 0.5f};
    painter.fillCircle(badge, radius, Palette::gold);
    painter.strokeCircle(badge, radius, 4.0f * s, Palette::goldDark);
    std::vector<Vec2> star;
    starPoints(badge, radius * 0.62f, star);
    painter.fillPolygon(star, Palette::goldDark);

    const float textX = badge.x + radius + 16.0f * s;
    painter.drawText(kHeading, {textX, r.y + 10.0f * s},
                     TextStyle{22.0f * s, false, TextAlign::Left, TextVerticalAlign::Top, UiLook::textMuted});
    painter.drawText(toast->title, {textX, r.y + r.h - 10.0f * s},
                     TextStyle{30.0f * s, true, TextAlign::Left, TextVerticalAlign::Bottom, UiLook::text});
}

}  // namespace engine
