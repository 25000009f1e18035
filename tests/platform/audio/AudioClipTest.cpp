#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "audio/AudioClip.h"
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
    EXPECT_EQ(AudioClip::load("Audio/tone"), tone);
    EXPECT_EQ(tone->path(), "Audio/tone");
    EXPECT_TRUE(tone->loopable());
    EXPECT_EQ(tone->format(), (engine::AudioFormat{44100, 2}));
    EXPECT_EQ(tone->frameCount(), 44100u);

    const std::vector<std::int16_t>& pcm = tone->samples();
    ASSERT_EQ(pcm.size(), 44100u * 2);
    EXPECT_TRUE(tone->rendered());
    double sum = 0.0;
    for (std::int16_t s : pcm) sum += static_cast<double>(s) * s;
    EXPECT_GT(std::sqrt(sum / pcm.size()) / 32767.0, 0.1);
    EXPECT_EQ(&tone->samples(), &pcm) << "rendered once";
}

TEST(AudioClipTest, MissingOrBrokenClipsAreClearLines) {
    TestWorld tw(kFixtures);
    LogCapture log;
    EXPECT_EQ(AudioClip::load("Audio/nothing"), nullptr);
    EXPECT_TRUE(log.contains(
        LogLevel::Warning, "Audio clip not found: Audio/nothing (no " + kFixtures + "/resources/Audio/nothing.json)"));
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
    EXPECT_EQ(clip, AudioClip::load("Audio/blip"));
    EXPECT_NEAR(clip->length(), 0.25, 1e-9);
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
    LogCapture log;
    for (const Expect& e : clips) {
        const AudioClipPtr clip = AudioClip::load(e.path);
        ASSERT_TRUE(clip) << e.path;
        EXPECT_EQ(clip->loopable(), e.loop) << e.path;
        EXPECT_GE(clip->length(), e.shortest) << e.path;
        EXPECT_LE(clip->length(), e.longest) << e.path;
        int peak = 0;
        for (std::int16_t s : clip->samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 32767 / 4) << e.path << " is too quiet";
        EXPECT_LE(peak, 31200) << e.path;
    }
    EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0);
}

}  // namespace
