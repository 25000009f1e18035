#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "platform/engine/Resources.h"
#include "platform/render/FontCache.h"
#include "support/TestWorld.h"

namespace {

// The game brings its own font: it is read from the assets in use, never from the system's fonts.
TEST(FontCacheTest, TheFontComesFromTheAssetsInUseOrTheBuildsOwn) {
    testing_support::TempDir assets;
    std::filesystem::create_directories(assets.file("fonts"));
    assets.write("fonts/DejaVuSans-Bold.ttf", "a stand-in, only looked up");
    {
        testing_support::TestWorld tw(assets.path());
        EXPECT_EQ(engine::FontCache::fontFile(true), assets.file("fonts/DejaVuSans-Bold.ttf"));
        // The folder has no regular font: the build's own assets have it.
        EXPECT_EQ(engine::FontCache::fontFile(false), HOOKBRIDGE_ASSETS_DIR "/fonts/DejaVuSans.ttf");
    }
    testing_support::TestWorld tw;  // the game's assets

    for (const bool bold : {false, true}) {
        const std::string file = engine::FontCache::fontFile(bold);
        EXPECT_EQ(file.rfind(HOOKBRIDGE_ASSETS_DIR "/fonts/", 0), 0u) << file;
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
    }
    // The licence travels with the font files.
    EXPECT_TRUE(std::filesystem::is_regular_file(HOOKBRIDGE_ASSETS_DIR "/fonts/LICENSE.txt"));
}

TEST(FontCacheTest, TheBundledFontOpensAndMeasuresText) {
    testing_support::TestWorld tw;
    ASSERT_NE(engine::FontCache::font(24.0f, false), nullptr);
    ASSERT_NE(engine::FontCache::font(24.0f, true), nullptr);
    const engine::Vec2 size = engine::FontCache::measure("Paused", 24.0f, true);
    // Measured by the font itself, not the fallback estimate (6 letters x 0.66 x 24 = 95.04).
    EXPECT_GT(size.x, 40.0f);
    EXPECT_NE(size.x, 6 * 24.0f * 0.66f);
}

// Every size opens from the one copy of the font file read for the first: sizes let go (more than
// the cache keeps open) and opened again must measure as before, in both weights.
TEST(FontCacheTest, SizesLetGoAndOpenedAgainMeasureAsBefore) {
    testing_support::TestWorld tw;
    const engine::Vec2 bold = engine::FontCache::measure("Hook Bridge", 24.0f, true);
    const engine::Vec2 regular = engine::FontCache::measure("Hook Bridge", 24.0f, false);
    ASSERT_GT(bold.x, regular.x);  // the weights are the two files, not one
    for (int size = 25; size < 25 + 60; ++size) {
        ASSERT_NE(engine::FontCache::font(static_cast<float>(size), size % 2 == 0), nullptr) << size;
    }
    EXPECT_EQ(engine::FontCache::measure("Hook Bridge", 24.0f, true), bold);
    EXPECT_EQ(engine::FontCache::measure("Hook Bridge", 24.0f, false), regular);
    // A larger size is larger: each size is opened at its own size from the shared bytes.
    EXPECT_GT(engine::FontCache::measure("Hook Bridge", 48.0f, true).x, bold.x * 1.8f);
}

// The window's start prepares the fonts on a worker: what the worker read is what this thread
// then opens and measures with.
TEST(FontCacheTest, PreparedOnAWorkerTheFontsOpenAndMeasureHere) {
    testing_support::TestWorld tw;
    std::thread worker(engine::FontCache::prepare);
    worker.join();
    ASSERT_NE(engine::FontCache::font(31.0f, true), nullptr);
    ASSERT_NE(engine::FontCache::font(31.0f, false), nullptr);
    const engine::Vec2 size = engine::FontCache::measure("Paused", 31.0f, true);
    EXPECT_GT(size.x, 40.0f);
    EXPECT_NE(size.x, 6 * 31.0f * 0.66f);  // not the estimate for a font that did not open
}

}  // namespace
