/*
 * Draws whole frames without a window and checks the colour of chosen pixels, so that layout, tint
 * and drawing order are tested together. The tests share a scene with a red button in the middle
 * and a green one in the top-right corner; they load it, run a frame to lay it out and take in the
 * pointer, then capture and sample. Samples are taken in pairs where possible, one just inside an
 * edge and one just outside, so that a wrong size or place shows up.
 */
#include <gtest/gtest.h>

#include <string>

#include "UiTestSupport.h"
#include "platform/render/Palette.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/services/DesktopAds.h"
#include "platform/ui/AdsOverlay.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiLook.h"

using namespace ui_test;
using engine::Color;
using engine::Palette;
using engine::UiLook;
using render_test::looksLike;
using render_test::pixelAt;
using testing_support::TestWorld;

namespace {

// The colour expected of an image drawn with a tint: channel by channel, so 0.8 under a tint of
// 0.5 gives 0.4. Alpha is set to 1 because the captured pixel is compared as an opaque colour.
Color times(Color c, Color tint) { return {c.r * tint.r, c.g * tint.g, c.b * tint.b, 1.0f}; }

// A red "OK" button in the middle (pixels 490..790 by 320..400 at 1280x720) and a green 160x60
// button in the top-right corner, over the world's plain background.
std::string scene(const std::string& canvasFields = "") {
    // The corner button hangs by its own top-right corner, 20 in from the canvas's, so at 1280x720
    // it covers 1100..1260 by 20..80. The extra fields are pasted in behind the Canvas type and
    // must therefore begin with a comma.
    return canvasScene(buttonJson("OK", {300, 80}, {}, "uiButtonDanger") + R"(,
        {"name": "Corner", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
          "pivot": [1, 1], "anchoredPosition": [-20, -20], "sizeDelta": [160, 60]},
          {"type": "UIImage", "color": "grass"}, {"type": "UIButton"}]})",
                       canvasFields);
}

// Uses EXPECT since ASSERT can't be used in a function that returns a value; callers stop on a
// null frame themselves before they read pixels.
engine::SurfacePtr capture(TestWorld& tw) {
    engine::SurfacePtr frame = render_test::renderSystem(tw.world()).captureFrame();
    EXPECT_NE(frame, nullptr);
    return frame;
}

TEST(UiScreenshotTest, TheButtonsColourIsWhereTheButtonIs) {
    TestWorld tw;
    ASSERT_TRUE(tw.loadSceneJson(scene()));
    tw.frame();
    const engine::SurfacePtr frame = capture(tw);
    ASSERT_NE(frame, nullptr);
    // The red samples keep to the sides, away from the label in the middle. The two sky samples
    // lie 10 pixels beyond the button, left of 490 and below 400.
    EXPECT_TRUE(looksLike(pixelAt(frame.get(), 520, 360), UiLook::buttonDanger));
    EXPECT_TRUE(looksLike(pixelAt(frame.get(), 780, 390), UiLook::buttonDanger));
    EXPECT_TRUE(looksLike(pixelAt(frame.get(), 480, 360), Palette::skyBottom));
    EXPECT_TRUE(looksLike(pixelAt(frame.get(), 640, 410), Palette::skyBottom));
    EXPECT_TRUE(looksLike(pixelAt(frame.get(), 1180, 50), Palette::grass));
}

TEST(UiScreenshotTest, TheLabelIsDrawnOnTheButton) {
    TestWorld tw;
    ASSERT_TRUE(tw.loadSceneJson(scene()));
    tw.frame();
    const engine::SurfacePtr frame = capture(tw);
    ASSERT_NE(frame, nullptr);
    // Lit pixels are counted over an 80x60 area instead of testing one spot, because where the
    // strokes fall depends on the font. More than 100 of the 4800 must be close to the text
    // colour.
    int lit = 0;  // the label is white on red
    for (int y = 330; y < 390; ++y)
        for (int x = 600; x < 680; ++x)
            if (looksLike(pixelAt(frame.get(), x, y), UiLook::text, 40)) ++lit;
    EXPECT_GT(lit, 100);
}

TEST(UiScreenshotTest, AHoveredButtonShowsItsHighlightTint) {
    TestWorld tw;
    ASSERT_TRUE(tw.loadSceneJson(scene()));
    // The pointer rests on the very pixel that is sampled.
    pointAt(tw, {520, 360});
    const engine::SurfacePtr frame = capture(tw);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(looksLike(pixelAt(frame.get(), 520, 360), times(UiLook::buttonDanger, UiLook::highlightedTint)));
}

TEST(UiScreenshotTest, APressedButtonIsDrawnSmallerAndDarker) {
    TestWorld tw;
    ASSERT_TRUE(tw.loadSceneJson(scene()));
    engine::Input::injectPointerDown({520, 360});
    tw.frame();
    const engine::SurfacePtr frame = capture(tw);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(looksLike(pixelAt(frame.get(), 520, 360), times(UiLook::buttonDanger, UiLook::pressedTint)));
    // At 494 the unpressed button would still be red, as it starts at 490, so sky here proves that
    // it shrank.
    EXPECT_TRUE(looksLike(pixelAt(frame.get(), 494, 360), Palette::skyBottom));  // 95% of 300 starts at 497.5
}

TEST(UiScreenshotTest, OnA4By3ScreenTheCornerButtonIsInTheCorner) {
    TestWorld tw;
    // Set before loading, so the scene never meets the default size.
    setOutputSize(tw, 1024, 768);
    ASSERT_TRUE(tw.loadSceneJson(scene()));
    tw.frame();
    const engine::SurfacePtr frame = capture(tw);
    ASSERT_NE(frame, nullptr);
    // The samples below mean nothing at another size, so this one is fatal.
    ASSERT_EQ(frame->w, 1024);
    // The samples fit a scale of 1024 / 1280 = 0.8, at which the corner button covers 880..1008 by
    // 16..64: two lie just inside opposite corners and 1010 just past the right edge.
    EXPECT_TRUE(looksLike(pixelAt(frame.get(), 1000, 20), Palette::grass));
    EXPECT_TRUE(looksLike(pixelAt(frame.get(), 882, 62), Palette::grass));
    EXPECT_TRUE(looksLike(pixelAt(frame.get(), 1010, 20), Palette::skyBottom));
    EXPECT_TRUE(looksLike(pixelAt(frame.get(), 405, 384), UiLook::buttonDanger));
}

TEST(UiScreenshotTest, LetterboxBarsFrameTheReferenceRectangle) {
    TestWorld tw;
    setOutputSize(tw, 1024, 768);
    // The 16:9 reference fitted to a width of 1024 is 576 high, which leaves bars of 96 above and
    // below. Rows 50 and 720 fall in the bars, and the corner button now hangs from the top of the
    // box, at row 96, not from the top of the screen.
    ASSERT_TRUE(tw.loadSceneJson(scene(R"(, "letterbox": true, "letterboxColor": "outline")")));
    tw.frame();
    const engine::SurfacePtr frame = capture(tw);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(looksLike(pixelAt(frame.get(), 512, 50), Palette::outline));
    EXPECT_TRUE(looksLike(pixelAt(frame.get(), 512, 720), Palette::outline));
    EXPECT_TRUE(looksLike(pixelAt(frame.get(), 300, 200), Palette::skyBottom));
    EXPECT_TRUE(looksLike(pixelAt(frame.get(), 1000, 120), Palette::grass));  // in the box's corner
}

TEST(UiScreenshotTest, TheRewardedVideoCoversTheUiWithItsSkipButton) {
    TestWorld tw;
    ASSERT_TRUE(tw.loadSceneJson(scene()));
    auto& ads = *engine::services::DesktopAds::active();
    // The order matters: initialise, load, run a frame, then show, and one more frame before the
    // video is expected on screen.
    ads.initialize("desktop-test-id", true, nullptr);
    ads.load("Rewarded");
    tw.frame();
    ads.show("Rewarded");
    tw.frame();
    ASSERT_TRUE(ads.isShowing());
    const engine::SurfacePtr frame = capture(tw);
    ASSERT_NE(frame, nullptr);
    // Both buttons were visible at these pixels in the tests above, so their colours missing here
    // means that the video is drawn over the UI.
    EXPECT_FALSE(looksLike(pixelAt(frame.get(), 520, 360), UiLook::buttonDanger, 20));
    EXPECT_FALSE(looksLike(pixelAt(frame.get(), 1180, 50), Palette::grass, 20));
    // The overlay is asked where its button is, so the test follows it if the layout changes. The
    // sample is 12 pixels in from the left edge, at half height.
    const engine::Rect skip = engine::AdsOverlay::skipButtonRect(engine::UiLayout::outputSize());
    EXPECT_TRUE(looksLike(pixelAt(frame.get(), static_cast<int>(skip.x + 12), static_cast<int>(skip.y + skip.h / 2)),
                          UiLook::buttonMuted));
}

}  // namespace
