/*
 * Shows a running desktop video as an opaque full-screen panel and turns a click on its button
 * into a skip. Both handlePointer and draw ask runningVideo first, so the overlay appears and goes
 * with the service's video and has no clock of its own. The button's rectangle comes from one
 * function for hit testing and for drawing, so both must be given the same output size. The only
 * state in the object is skipPressed_, set by the pointer and read when the button is painted; the
 * title is shared by the whole program.
 */
#include "platform/ui/AdsOverlay.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Geometry.h"
#include "platform/render/Painter.h"
#include "platform/render/Palette.h"
#include "platform/services/DesktopAds.h"
#include "platform/ui/UiLook.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr Vec2 kReference{1280.0f, 720.0f};
constexpr Color kBackdrop = Color::hex(0x0b0e16);  // opaque: a video hides the game entirely

// A local static is built on first use, so the title can be set even during static initialisation
// elsewhere.
std::string& titleText() {
    static std::string title = "Rewarded video";
    return title;
}

float scaleFor(Vec2 output) { return std::min(output.x / kReference.x, output.y / kReference.y); }

// The advert's frame: 16:9, a little above the middle to leave room for the footer.
Rect frameFor(Vec2 output) {
    const float s = scaleFor(output);
    // At 1280 by 720 the frame runs from (210, 78) to (1070, 562), which leaves 158 units below it
    // for the bar, countdown and button.
    const Vec2 size{860.0f * s, 484.0f * s};
    return {(output.x - size.x) * 0.5f, (output.y - size.y) * 0.5f - 40.0f * s, size.x, size.y};
}

services::DesktopAds* runningVideo() {
    services::DesktopAds* ads = services::DesktopAds::active();
    return ads && ads->isShowing() ? ads : nullptr;
}

}  // namespace

bool AdsOverlay::showing() { return runningVideo() != nullptr; }

void AdsOverlay::setTitle(std::string title) { titleText() = std::move(title); }
const std::string& AdsOverlay::title() { return titleText(); }

std::string AdsOverlay::countdownText(double secondsLeft) {
    // 2.2 s left shows 3. The tiny subtraction keeps rounding noise such as 3.0000000001 from
    // showing 4, and a time below zero shows 0.
    const long seconds = std::max(0L, static_cast<long>(std::ceil(secondsLeft - 1e-9)));
    return "Reward in " + std::to_string(seconds) + " s";
}

Rect AdsOverlay::skipButtonRect(Vec2 output) {
    const float s = scaleFor(output);
    const Rect frame = frameFor(output);
    const Vec2 size{190.0f * s, 64.0f * s};
    // Right-aligned with the frame. It spans 34 to 98 units below it, clear of the progress bar at
    // 12 to 20, and its middle at 66 matches the countdown's line.
    return {frame.x + frame.w - size.x, frame.y + frame.h + 34.0f * s, size.x, size.y};
}

void AdsOverlay::handlePointer(Vec2 outputSize) {
    services::DesktopAds* ads = runningVideo();
    if (!ads) {
        // A video can end while the button is held; forgetting the press keeps it from carrying
        // over into the next video.
        skipPressed_ = false;
        return;
    }
    const Rect skip = skipButtonRect(outputSize);
    const Vec2 at = Input::pointerPosition();
    // A press elsewhere clears the flag, so dragging onto the button and releasing there is no
    // click. Down is handled before up so that both in one frame still count.
    if (Input::getPointerDown()) skipPressed_ = skip.contains(at);
    if (Input::getPointerUp()) {
        const bool clicked = skipPressed_ && skip.contains(at);
        // Cleared on every release, also one outside the button, which is how a press is called
        // off.
        skipPressed_ = false;
        if (clicked) ads->skip();
    }
}

void AdsOverlay::draw(Painter& painter) const {
    const services::DesktopAds* ads = runningVideo();
    if (!ads) return;
    const Vec2 output = painter.outputSize();
    const float s = scaleFor(output);
    painter.fillRect({0.0f, 0.0f, output.x, output.y}, kBackdrop);
    const Rect frame = frameFor(output);
    // Unscaled time keeps the advert moving when the game's time scale is zero.
    drawAdvert(painter, frame, s, Time::unscaledTime());
    drawSkipButton(painter, s);

    // With 3 s left of 12 the bar is at 1 - 0.25 = 0.75 of its width.
    const float progress = static_cast<float>(std::clamp(1.0 - ads->secondsLeft() / ads->duration(), 0.0, 1.0));
    const Rect bar{frame.x, frame.y + frame.h + 12.0f * s, frame.w, 8.0f * s};
    painter.fillRect(bar, Color::hex(0xffffff, 0.15f));
    painter.fillRect({bar.x, bar.y, bar.w * progress, bar.h}, UiLook::buttonAccent);
    painter.drawText(countdownText(ads->secondsLeft()), {frame.x, frame.y + frame.h + 66.0f * s},
                     TextStyle{30.0f * s, false, TextAlign::Left, TextVerticalAlign::Middle, UiLook::text});
}

// A stand-in for the video: a weight on a line swinging under a beam, and a token spinning and
// bobbing beside it, over a sky and a strip of ground, with the title on top.
void AdsOverlay::drawAdvert(Painter& painter, const Rect& frame, float s, double t) const {
    const Vec2 corners[4] = {{frame.x, frame.y},
                             {frame.x + frame.w, frame.y},
                             {frame.x + frame.w, frame.y + frame.h},
                             {frame.x, frame.y + frame.h}};
    // Colours pair with corners by index, top two first, so the two arrays must keep the same
    // order.
    const Color sky[4] = {Palette::skyTop, Palette::skyTop, Palette::skyBottom, Palette::skyBottom};
    painter.fillPolygon(corners, sky);
    const float groundTop = frame.y + frame.h * 0.82f;
    painter.fillRect({frame.x, groundTop, frame.w, frame.y + frame.h - groundTop}, Palette::earth);
    painter.fillRect({frame.x, groundTop, frame.w, 12.0f * s}, Palette::grass);

    const Vec2 pivot{frame.x + frame.w * 0.36f, frame.y + frame.h * 0.22f};
    painter.fillRoundedRect({pivot.x - 120.0f * s, pivot.y - 12.0f * s, 240.0f * s, 20.0f * s}, 6.0f * s,
                            Palette::wood);
    // Swings up to 34 degrees to either side, one full swing in about 2.7 s.
    const float swing = 34.0f * kPi / 180.0f * static_cast<float>(std::sin(t * 2.3));
    // The angle is measured from straight down, hence sine for x and cosine for y: at 0 the weight
    // hangs directly below the pivot.
    const Vec2 weight = pivot + Vec2{std::sin(swing), std::cos(swing)} * (frame.h * 0.42f);
    painter.drawLine(pivot, weight, 6.0f * s, Palette::earthDark, true);
    painter.fillCircle(weight, 28.0f * s, Palette::playerBlue);
    painter.strokeCircle(weight, 28.0f * s, 4.0f * s, Palette::outline);

    const Vec2 token{frame.x + frame.w * 0.74f,
                     frame.y + frame.h * 0.5f + 14.0f * s * static_cast<float>(std::sin(t * 3.1))};
    const float radius = 54.0f * s;
    // The width follows the cosine to look like a spin. The lower limit keeps a thin sliver
    // visible when the token is edge-on, about 4 units to each side of its centre.
    const float turn = std::max(0.08f, std::fabs(static_cast<float>(std::cos(t * 3.4))));
    std::vector<Vec2> rim;
    Geometry::ellipse(token, {radius * turn, radius}, Geometry::arcSegments(radius, 2.0f * kPi), rim);
    painter.fillPolygon(rim, Palette::gold);
    painter.strokePolygon(rim, 5.0f * s, Palette::goldDark, true);
    std::vector<Vec2> face;
    Geometry::ellipse(token, {radius * turn * 0.6f, radius * 0.6f}, Geometry::arcSegments(radius, 2.0f * kPi), face);
    painter.strokePolygon(face, 4.0f * s, Palette::goldDark, true);

    TextStyle heading{44.0f * s, true, TextAlign::Center, TextVerticalAlign::Top, UiLook::text};
    TextStyle shadow = heading;
    shadow.color = UiLook::textShadow;
    const Vec2 titleAt{frame.x + frame.w * 0.5f, frame.y + 22.0f * s};
    // The shadow goes first so that the heading covers it.
    painter.drawText(title(), titleAt + Vec2{2.0f, 2.0f} * s, shadow);
    painter.drawText(title(), titleAt, heading);

    const Rect badge{frame.x + 14.0f * s, frame.y + 14.0f * s, 58.0f * s, 32.0f * s};
    painter.fillRoundedRect(badge, 8.0f * s, UiLook::buttonAccent);
    painter.drawText("AD", badge.center(),
                     TextStyle{22.0f * s, true, TextAlign::Center, TextVerticalAlign::Middle, UiLook::textDark});
}

void AdsOverlay::drawSkipButton(Painter& painter, float s) const {
    const Rect skip = skipButtonRect(painter.outputSize());
    // The face stays dark until release, even if the pointer slides off, because handlePointer
    // changes the flag only on press, release or the video's end.
    const Color face = skipPressed_ ? Color::lerp(UiLook::buttonMuted, Color::black(), 0.25f) : UiLook::buttonMuted;
    painter.fillRoundedRect(skip, UiLook::buttonCornerRadius * s, face);
    painter.strokeRoundedRect(skip, UiLook::buttonCornerRadius * s, UiLook::outlineWidth * s, UiLook::panelOutline);
    painter.drawText("Skip", skip.center(),
                     TextStyle{30.0f * s, true, TextAlign::Center, TextVerticalAlign::Middle, UiLook::text});
}

}  // namespace engine
