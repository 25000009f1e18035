/*
 * Compares three captures of the same sky-coloured view: without the pause overlay, with it, and
 * after it is removed. The overlay is judged by brightness, since its veil must darken the picture
 * and its word must add near-white pixels in the middle.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/render/PausedNotice.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTestSupport.h"
#include "support/TestWorld.h"

namespace {

// Sum of the three channels, 0 to 765; alpha is ignored.
int brightness(SDL_Color c) { return c.r + c.g + c.b; }

// Near-white pixels in a box around the middle: the letters of "Paused".
int whitePixelsInTheMiddle(SDL_Surface* picture) {
    // On a 640x360 picture the box spans x 160 to 479 and y 144 to 215. A pixel counts above 690
    // of 765.
    int count = 0;
    for (int y = picture->h * 2 / 5; y < picture->h * 3 / 5; ++y)
        for (int x = picture->w / 4; x < picture->w * 3 / 4; ++x)
            if (brightness(render_test::pixelAt(picture, x, y)) > 3 * 230) ++count;
    return count;
}

TEST(PausedNoticeTest, VeilsTheLastPictureAndSaysPausedInTheMiddle) {
    testing_support::TestWorld tw;
    auto& render = render_test::renderSystem(tw.world());
    render.setHeadlessSize(640, 360);
    const engine::Color sky = engine::Color::hex(0x7cc4ee);
    render_test::addCamera(tw.world(), {0, 0, -10}, 6.0f, sky);
    tw.frame();

    const engine::SurfacePtr before = render.captureFrame();
    ASSERT_TRUE(before);
    ASSERT_TRUE(render_test::looksLike(render_test::pixelAt(before.get(), 10, 10), sky));
    // The sky sums to 124 + 196 + 238 = 558, below the limit of 690, so it cannot pass for
    // letters.
    EXPECT_EQ(whitePixelsInTheMiddle(before.get()), 0);

    // Keep the returned handle: removeOverlay needs it to take the notice away again.
    const auto notice = render.addOverlay(engine::PausedNotice::draw, engine::PausedNotice::kOverlayOrder);
    const engine::SurfacePtr paused = render.captureFrame();
    ASSERT_TRUE(paused);
    // The veil darkens the whole picture to under half its brightness.
    for (const auto& [x, y] : {std::pair{10, 10}, {630, 350}, {320, 20}})
        EXPECT_LT(brightness(render_test::pixelAt(paused.get(), x, y)),
                  brightness(render_test::pixelAt(before.get(), x, y)) / 2)
            << x << ", " << y;
    // The word is drawn in white, large: its letters, 36 pixels high, cover about 1500 pixels.
    EXPECT_GT(whitePixelsInTheMiddle(paused.get()), 800);

    render.removeOverlay(notice);
    const engine::SurfacePtr after = render.captureFrame();
    EXPECT_TRUE(render_test::looksLike(render_test::pixelAt(after.get(), 10, 10), sky)) << "gone with the pause";
    EXPECT_EQ(whitePixelsInTheMiddle(after.get()), 0);
}

}  // namespace
