/*
 * Takes clips from a resource path to the PCM, log lines and cache files that come of it.
 * AudioClip::load hands out one shared object per path, and its PCM is made later: at once by
 * samples(), or on the worker after readySamples() has asked for it. Loaded clips outlive a single
 * call, so the cache tests call clearCache() before a load that has to start afresh. A TestWorld
 * comes first in each test, because it decides which assets the paths are looked up in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Synthesizer.h"
#include "support/TestWorld.h"

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::LogCapture;
using engine::LogLevel;
using testing_support::TestWorld;

namespace {

const std::string kFixtures = std::string(HOOKBRIDGE_FIXTURES_DIR) + "/audio";

TEST(AudioClipTest, LoadsOncePerPathAndRendersOnDemand) {
    TestWorld tw(kFixtures);
    const AudioClipPtr tone = AudioClip::load("Audio/tone");
    ASSERT_TRUE(tone);
    // Equality of the pointers, not of the contents: two loads of a path must share one clip, and
    // with it one rendering.
    EXPECT_EQ(AudioClip::load("Audio/tone"), tone);
    EXPECT_EQ(tone->path(), "Audio/tone");
    EXPECT_TRUE(tone->loopable());
    EXPECT_EQ(tone->format(), (engine::AudioFormat{44100, 2}));
    // Frames, not samples: 44100 frames at 44100 Hz make one second, whatever the channel count.
    EXPECT_EQ(tone->frameCount(), 44100u);

    const std::vector<std::int16_t>& pcm = tone->samples();
    // The channels share one vector, so stereo needs two values a frame: 44100 * 2 = 88200.
    ASSERT_EQ(pcm.size(), 44100u * 2);
    EXPECT_TRUE(tone->rendered());
    double sum = 0.0;
    // Squares are summed as double because 88200 of them at up to 32767 squared come to about
    // 9.5e13, far beyond an int. The root of their mean is the loudness, which must pass a tenth
    // of full scale.
    for (std::int16_t s : pcm) sum += static_cast<double>(s) * s;
    EXPECT_GT(std::sqrt(sum / pcm.size()) / 32767.0, 0.1);
    // Comparing addresses shows that the second call returns the stored vector, so references
    // handed out earlier still point at the clip's PCM.
    EXPECT_EQ(&tone->samples(), &pcm) << "rendered once";
}

TEST(AudioClipTest, MissingOrBrokenClipsAreClearLines) {
    TestWorld tw(kFixtures);
    LogCapture log;
    EXPECT_EQ(AudioClip::load("Audio/nothing"), nullptr);
    EXPECT_TRUE(log.contains(
        LogLevel::Warning, "Audio clip not found: Audio/nothing (no " + kFixtures + "/resources/Audio/nothing.json)"));
    // A path that climbs out of the resources folder is refused with its own message, not reported
    // as a missing file.
    EXPECT_EQ(AudioClip::load("../Audio/tone"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Audio clip path \"../Audio/tone\" is not a plain relative path"));

    EXPECT_EQ(AudioClip::load("Audio/broken"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, kFixtures +
                                                  "/resources/Audio/broken.json: voices[1] \"bass\": notes: token 2 "
                                                  "\"H2:1\": \"H2\" is neither a note (A to G, # or b, octave 0 to 9) "
                                                  "nor a frequency in Hz"));
}

TEST(AudioClipTest, FieldsReadClipsByResourcePath) {
    TestWorld tw(kFixtures);
    engine::LoadContext ctx("test.json");
    AudioClipPtr clip;
    EXPECT_EQ(engine::FieldCodec<AudioClipPtr>::read("Audio/blip", clip, ctx), "");
    // The codec goes through the same store as load, so a field and a direct load hold the same
    // clip.
    EXPECT_EQ(clip, AudioClip::load("Audio/blip"));
    EXPECT_NEAR(clip->length(), 0.25, 1e-9);
    // JSON null is a valid value meaning no clip: it clears the field and gives no error.
    EXPECT_EQ(engine::FieldCodec<AudioClipPtr>::read(nullptr, clip, ctx), "");
    EXPECT_EQ(clip, nullptr);
    LogCapture log;
    EXPECT_EQ(engine::FieldCodec<AudioClipPtr>::read("Audio/broken", clip, ctx), "no audio clip at \"Audio/broken\"");
    EXPECT_EQ(engine::FieldCodec<AudioClipPtr>::read(true, clip, ctx), "expected a resource path of an audio clip");
}

// The game's own sounds: every recipe shipped reads, sounds, stays under full scale and has the
// shape its use needs (music that loops, jingles and effects that are short).
TEST(AudioClipTest, ShippedSoundsAreWellFormed) {
    TestWorld tw;
    // One row per sound; the lengths are inclusive limits in seconds.
    struct Expect {
        const char* path;
        bool loop;
        double shortest;
        double longest;
    };
    const Expect clips[] = {
        {"Audio/mainmenu", true, 10.0, 40.0}, {"Audio/travel", true, 8.0, 40.0},   {"Audio/battle", true, 8.0, 40.0},
        {"Audio/victory", false, 1.5, 6.0},   {"Audio/gameover", false, 1.5, 6.0}, {"Audio/popup", false, 0.05, 0.5},
        {"Audio/coin", false, 0.1, 0.8},      {"Audio/click", false, 0.01, 0.2},   {"Audio/sword", false, 0.1, 0.6},
        {"Audio/bow", false, 0.1, 0.6},       {"Audio/hit", false, 0.05, 0.5},     {"Audio/laser", false, 0.1, 0.8},
        {"Audio/explosion", false, 0.3, 2.0},
    };
    // Captures from before the first load until after the last rendering, so the count at the end
    // covers parsing and synthesis of every row.
    LogCapture log;
    for (const Expect& e : clips) {
        const AudioClipPtr clip = AudioClip::load(e.path);
        ASSERT_TRUE(clip) << e.path;
        EXPECT_EQ(clip->loopable(), e.loop) << e.path;
        EXPECT_GE(clip->length(), e.shortest) << e.path;
        EXPECT_LE(clip->length(), e.longest) << e.path;
        int peak = 0;
        // The widening to int matters for -32768, whose absolute value of 32768 does not fit in 16
        // bits.
        for (std::int16_t s : clip->samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 32767 / 4) << e.path << " is too quiet";
        // 31200 of 32767 is about 95 % of full scale, which leaves some headroom; the lower limit
        // above is a quarter, 8191.
        EXPECT_LE(peak, 31200) << e.path;
    }
    EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0);
}

}  // namespace

namespace {

// Reads the recipe without going through AudioClip, so that the test can synthesise the expected
// PCM independently of the clip and its caches. A recipe that is refused gives nullopt.
std::optional<engine::SynthRecipe> parsedTone() {
    std::ifstream in(kFixtures + "/resources/Audio/tone.json");
    engine::SynthRecipe recipe;
    std::string error;
    if (!engine::SynthRecipe::parse(nlohmann::json::parse(in), recipe, error)) return std::nullopt;
    return recipe;
}

// A clip is made on the worker when first asked for without waiting, and its PCM kept in the
// cache folder by recipe, so the next run reads it instead of synthesising.
TEST(AudioClipCacheTest, TheWorkerMakesTheClipAndTheCacheFolderKeepsItForTheNextRun) {
    TestWorld tw(kFixtures);
    AudioClip::clearCache();
    const AudioClipPtr tone = AudioClip::load("Audio/tone");
    ASSERT_TRUE(tone);
    // This call returns null and also queues the work, so it has to come before
    // finishBackgroundWork(), which waits for the worker.
    EXPECT_EQ(tone->readySamples(), nullptr) << "asked for, not waited for";
    AudioClip::finishBackgroundWork();
    const std::vector<std::int16_t>* made = tone->readySamples();
    ASSERT_NE(made, nullptr);
    // A copy, because the PCM is compared again after the cache has been cleared and the clip
    // loaded anew.
    const std::vector<std::int16_t> first = *made;
    EXPECT_EQ(first, engine::Synthesizer::render(*parsedTone(), tone->format())) << "the same PCM as made at once";

    // The file is named after the recipe's hash in 16 hex digits, so another recipe gets another
    // file. With ".pcm" and the terminator that is 21 characters of the 32.
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.pcm", static_cast<unsigned long long>(tone->recipeHash()));
    const std::string file = AudioClip::cacheFolder() + "/" + name;
    ASSERT_TRUE(std::filesystem::exists(file));
    // Bare samples with no header: 88200 values of two bytes are 176400 bytes.
    EXPECT_EQ(std::filesystem::file_size(file), first.size() * sizeof(std::int16_t));

    // The next run reads the file: proven by a file whose samples differ from the recipe's.
    std::vector<std::int16_t> marked(first.size(), 7);
    // The marked file keeps the right size, as a wrong one would be rejected. The temporary stream
    // closes at the end of this statement, so the bytes are written out before the load below.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(marked.data()), static_cast<std::streamsize>(marked.size() * 2));
    AudioClip::clearCache();
    EXPECT_EQ(AudioClip::load("Audio/tone")->samples(), marked);

    // A file of the wrong size (cut short by a crash) is made again and replaced.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "short";
    // Without this the clip in memory would answer and the five-byte file would not be looked at.
    AudioClip::clearCache();
    EXPECT_EQ(AudioClip::load("Audio/tone")->samples(), first);
    EXPECT_EQ(std::filesystem::file_size(file), first.size() * sizeof(std::int16_t));
}

TEST(AudioClipCacheTest, WithoutACacheFolderClipsAreMadeEveryRun) {
    TestWorld tw(kFixtures);
    AudioClip::setCacheFolder("");
    AudioClip::clearCache();
    const AudioClipPtr blip = AudioClip::load("Audio/blip");
    EXPECT_FALSE(blip->samples().empty());
    // Either result will do: an empty data folder, or one without a sound-cache entry. is_empty is
    // evaluated first and throws if the data folder itself does not exist.
    EXPECT_TRUE(std::filesystem::is_empty(tw.data().path()) ||
                !std::filesystem::exists(tw.data().file("sound-cache")));
}

}  // namespace
