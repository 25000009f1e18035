/*
 * Tests the texture cache with plain ints for textures, so no renderer is needed. Textures numbers
 * what it makes and records what the cache hands back for destruction, and the tests compare the
 * two lists. Pictures are followed by their lifetime; lines of text are told apart by text, size
 * and weight, and age with each endFrame().
 */
#include "platform/render/TextureCache.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

using Cache = engine::TextureCache<int>;

// Textures are numbers here; the cache's owner is told which it destroys.
struct Textures {
    // Starts at 1 because 0 stands for "no texture" in the tests below.
    int next = 1;
    std::vector<int> made, destroyed;
    // The callback holds this, so a Textures object must stay where it was built. The cache is
    // declared after the lists and so is destroyed before them, while the callback can still write
    // to destroyed.
    Cache cache{[this](int texture) { destroyed.push_back(texture); }};

    int make() {
        made.push_back(next);
        return next++;
    }
    Cache::Text makeText(int width) {
        Cache::Text text;
        text.texture = make();
        text.width = width;
        text.height = 10;
        return text;
    }
};

std::shared_ptr<const engine::Image> picture(const char* name) {
    return std::make_shared<const engine::Image>(name,
                                                 SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32));
}

// A picture made in the same place each time, so one made after another died lives at the address
// the dead one had (what the heap often does on its own, and what a cache keyed by address must
// not be fooled by).
std::shared_ptr<const engine::Image> pictureInTheSamePlace(const char* name) {
    // Room for one picture: the one before must be gone before the next is built here.
    alignas(engine::Image) static unsigned char place[sizeof(engine::Image)];
    // The deleter runs just the destructor, since the static storage did not come from new and
    // must not be freed.
    return std::shared_ptr<const engine::Image>(
        new (place) engine::Image(name, SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32)),
        [](const engine::Image* image) { image->~Image(); });
}

TEST(TextureCacheTest, APictureKeepsItsTextureWhileItLivesAndAPictureAtItsAddressLaterGetsItsOwn) {
    Textures t;
    auto first = pictureInTheSamePlace("first");
    const int texture = t.cache.forImage(first, [&](const engine::Image&) { return t.make(); });
    // Were this maker called, it would return 2 instead of the first texture's 1.
    EXPECT_EQ(t.cache.forImage(first, [&](const engine::Image&) { return t.make(); }), texture)
        << "drawn again: the same texture";
    EXPECT_EQ(t.made.size(), 1u);

    const engine::Image* where = first.get();
    // Ends the picture's life, provided that the cache holds no owning reference to it.
    first.reset();
    auto second = pictureInTheSamePlace("second");
    ASSERT_EQ(second.get(), where);
    std::string madeFor;
    const int other = t.cache.forImage(second, [&](const engine::Image& image) {
        madeFor = image.name();
        return t.make();
    });
    EXPECT_NE(other, texture) << "a new picture at a dead one's address is not drawn with the old texture";
    EXPECT_EQ(madeFor, "second");
    // Already destroyed by the lookup for the second picture, with no clear() or endFrame() in
    // between.
    EXPECT_EQ(t.destroyed, (std::vector<int>{texture})) << "the dead picture's texture is let go";

    t.cache.clear();
    EXPECT_EQ(t.destroyed, (std::vector<int>{texture, other}));
}

TEST(TextureCacheTest, APictureWithoutATextureIsAskedForAgainAndTellsNothingToDestroy) {
    Textures t;
    auto image = picture("broken");
    int asked = 0;
    // The comma expression counts the call and then returns 0. A remembered 0 would leave asked at
    // 1.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(t.cache.forImage(image, [&](const engine::Image&) { return ++asked, 0; }), 0);
    EXPECT_EQ(asked, 2);
    t.cache.clear();
    EXPECT_TRUE(t.destroyed.empty());
}

TEST(TextureCacheTest, ALineIsMadeOncePerSizeAndWeightAndLetGoThreeSecondsAfterItWasLastDrawn) {
    Textures t;
    // The width follows from the size, so 20 gives the 60 checked below.
    const auto line = [&](const char* text, int size, bool bold) {
        return t.cache.forText(text, size, bold, [&] { return t.makeText(size * 3); });
    };
    // This pointer is read until the end of the test, so the entry must stay in place while others
    // are added and removed.
    const Cache::Text* kept = line("Play", 20, true);
    const Cache::Text* dropped = line("Army", 20, true);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(kept->width, 60);
    // Copied now, because the entry behind dropped is gone after the sweep.
    const int droppedTexture = dropped->texture;
    EXPECT_EQ(line("Play", 20, true)->texture, kept->texture);
    EXPECT_NE(line("Play", 20, false)->texture, kept->texture) << "the regular weight is another texture";
    EXPECT_NE(line("Play", 24, true)->texture, kept->texture) << "another size is another texture";
    EXPECT_EQ(line("", 20, true), nullptr) << "an empty line has no texture";
    // Bold "Play" at 20, "Army", regular "Play" and "Play" at 24; the empty line made none.
    EXPECT_EQ(t.made.size(), 4u);

    // "Play" in bold at 20 is drawn every frame, the others only in the first one. Lines are let
    // go when a sweep (every 60 frames) finds them unused for more than 180.
    for (int frame = 1; frame <= 239; ++frame) {
        // The sweep at frame 180 finds the other lines unused for exactly 180 frames, which is not
        // yet more than 180. The next sweep comes at 240, so 239 calls destroy nothing and the
        // call after the loop lets them go.
        t.cache.endFrame();
        line("Play", 20, true);
    }
    EXPECT_TRUE(t.destroyed.empty()) << "nothing is let go before three seconds have passed";
    t.cache.endFrame();
    // "Army", regular "Play" and "Play" at 24.
    EXPECT_EQ(t.destroyed.size(), 3u);
    EXPECT_NE(std::find(t.destroyed.begin(), t.destroyed.end(), droppedTexture), t.destroyed.end());
    EXPECT_EQ(std::find(t.destroyed.begin(), t.destroyed.end(), kept->texture), t.destroyed.end())
        << "a line drawn every frame stays";

    const int again = line("Army", 20, true)->texture;
    EXPECT_NE(again, droppedTexture) << "a line let go is made again when it is drawn again";
    EXPECT_EQ(t.made.size(), 5u);
}

TEST(TextureCacheTest, ALineWithoutATextureIsNotKept) {
    Textures t;
    int asked = 0;
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(t.cache.forText("Play", 20, false, [&] { return ++asked, Cache::Text{}; }), nullptr);
    // Asked both times: the failed result was not stored, so a later draw can still succeed.
    EXPECT_EQ(asked, 2);
}

}  // namespace
