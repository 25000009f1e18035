/*
 * Checks how decibel settings become linear gains: first the bare conversion, then named
 * parameters on a mixer, then the product of gains up the group tree, and last the reading of
 * mixer definitions with their error texts. Tests that need the main mixer build a TestWorld
 * first, because the world's asset folder decides what AudioMixer::main() is loaded from. Within
 * one world that mixer is shared state: a level set through one pointer is seen through every
 * other, and the next world starts afresh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioMixer.h"
#include "support/TestWorld.h"

using engine::AudioMixer;
using engine::LogCapture;
using engine::LogLevel;
using testing_support::TestWorld;

namespace {

// Also the beginning of the path expected in the error message of the broken-file test, so the two
// must stay in step.
const std::string kFixtures = std::string(HOOKBRIDGE_FIXTURES_DIR) + "/audio";

// One row of the conversion table. A tolerance of zero also selects the comparison: the row is
// then checked with EXPECT_EQ, which suits just the exact results, 1 at 0 dB and the silent rows.
struct DbCase {
    float db;
    float gain;
    float tolerance;
};

TEST(AudioMixerTest, DecibelsMapToGainOverAClampedRangeWithExactSilenceAtTheBottom) {
    // The gains follow 10^(dB/20): -20 dB gives 10^-1 = 0.1, and -79.9 dB gives 10^-3.995, about
    // 1.0116e-4, so the curve holds right down to the edge of the range. NaN has a row because it
    // fails every ordered comparison and could slip past a plain range check.
    const DbCase cases[] = {
        {0.0f, 1.0f, 0.0f},       // full level, exactly
        {-6.0206f, 0.5f, 1e-4f},  // half the amplitude
        {-20.0f, 0.1f, 1e-6f},
        {6.0206f, 2.0f, 1e-3f},
        {20.0f, 10.0f, 1e-4f},
        {35.0f, 10.0f, 1e-4f},  // above the range: as +20 dB
        {-79.9f, 1.0116e-4f, 1e-7f},
        {-80.0f, 0.0f, 0.0f},  // the muted level is silence, not 0.0001
        {-200.0f, 0.0f, 0.0f},
        {-std::numeric_limits<float>::infinity(), 0.0f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f},
    };
    for (const DbCase& c : cases) {
        if (c.tolerance == 0.0f)
            EXPECT_EQ(AudioMixer::dbToGain(c.db), c.gain) << c.db << " dB";
        else
            EXPECT_NEAR(AudioMixer::dbToGain(c.db), c.gain, c.tolerance) << c.db << " dB";
    }
}

TEST(AudioMixerTest, ExposedParametersSetTheirGroupClampedAndUnknownNamesAreRefused) {
    TestWorld tw;  // the game's assets: the shipped mixer
    const engine::AudioMixerPtr mixer = AudioMixer::main();
    ASSERT_TRUE(mixer);
    // Starts at a value other than the expected one, so the 0 dB below must have been written by
    // getFloat.
    float db = 1.0f;
    ASSERT_TRUE(mixer->getFloat("MusicVolume", db));
    EXPECT_EQ(db, 0.0f);

    EXPECT_TRUE(mixer->setFloat("MusicVolume", -6.0206f));
    EXPECT_NEAR(mixer->groupGain("Music"), 0.5f, 1e-4f);
    EXPECT_EQ(mixer->groupGain("Sfx"), 1.0f) << "one parameter moves one group";

    // The clamped level is what getFloat reports, not just what the gain is worked out from: 45
    // reads back as 20, and -300 as -80.
    EXPECT_TRUE(mixer->setFloat("SfxVolume", 45.0f));
    ASSERT_TRUE(mixer->getFloat("SfxVolume", db));
    EXPECT_EQ(db, 20.0f);
    EXPECT_TRUE(mixer->setFloat("SfxVolume", -300.0f));
    ASSERT_TRUE(mixer->getFloat("SfxVolume", db));
    EXPECT_EQ(db, -80.0f);
    EXPECT_EQ(mixer->groupGain("Sfx"), 0.0f);

    LogCapture log;
    // Names are case-sensitive: a small m makes this an unknown parameter.
    EXPECT_FALSE(mixer->setFloat("musicVolume", 0.0f));
    EXPECT_TRUE(
        log.contains(LogLevel::Warning, "Audio mixer Audio/MainMixer has no exposed parameter \"musicVolume\""));
    // Unlike dbToGain, which turns NaN into silence, the setter refuses it and the earlier -6.0206
    // dB stays.
    EXPECT_FALSE(mixer->setFloat("MusicVolume", std::numeric_limits<float>::quiet_NaN()));
    ASSERT_TRUE(mixer->getFloat("MusicVolume", db));
    EXPECT_NEAR(db, -6.0206f, 1e-5f) << "a refused value changes nothing";
    EXPECT_FALSE(mixer->getFloat("Nothing", db));
}

TEST(AudioMixerTest, GroupGainsMultiplyUpTheChain) {
    TestWorld tw(kFixtures);  // Master > Sfx > Voices (-6 dB)
    const engine::AudioMixerPtr mixer = AudioMixer::main();
    EXPECT_NEAR(mixer->groupGain("Voices"), 0.5f, 1e-4f);
    ASSERT_TRUE(mixer->setFloat("SfxVolume", -6.0206f));
    ASSERT_TRUE(mixer->setFloat("MasterVolume", -20.0f));
    // Voices 0.5 times Sfx 0.5 times Master 0.1 is 0.025. Music hangs directly under Master, so it
    // takes the 0.1 and nothing from Sfx.
    EXPECT_NEAR(mixer->groupGain("Voices"), 0.5f * 0.5f * 0.1f, 1e-5f);
    EXPECT_NEAR(mixer->groupGain("Music"), 0.1f, 1e-6f);
    EXPECT_NEAR(mixer->groupGain("NoSuchGroup"), 0.1f, 1e-6f) << "an unknown group plays as the master";
}

TEST(AudioMixerTest, ANewWorldStartsFromTheFilesVolumes) {
    {
        // The block ends this world before the next one is made; the mute set on its mixer must
        // not carry over.
        TestWorld tw;
        ASSERT_TRUE(AudioMixer::main()->setFloat("MusicVolume", -80.0f));
    }
    TestWorld tw;
    float db = 1.0f;
    ASSERT_TRUE(AudioMixer::main()->getFloat("MusicVolume", db));
    EXPECT_EQ(db, 0.0f);
}

TEST(AudioMixerTest, WithoutAMixerFileTheBuiltInOneHasTheGamesGroupsAndParameters) {
    TestWorld tw(std::string(HOOKBRIDGE_FIXTURES_DIR) + "/engine");  // assets without Audio/MainMixer.json
    LogCapture log;
    const engine::AudioMixerPtr mixer = AudioMixer::main();
    EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0) << "a missing main mixer file is normal";
    // A parent is an index into this same list, with -1 for the root, so the order of the groups
    // matters: Music and Sfx both point at entry 0.
    ASSERT_EQ(mixer->groups().size(), 3u);
    EXPECT_EQ(mixer->groups()[0].name, "Master");
    EXPECT_EQ(mixer->groups()[0].parent, -1);
    EXPECT_EQ(mixer->groups()[1].name, "Music");
    EXPECT_EQ(mixer->groups()[1].parent, 0);
    EXPECT_EQ(mixer->groups()[2].name, "Sfx");
    EXPECT_EQ(mixer->groups()[2].parent, 0);
    EXPECT_TRUE(mixer->setFloat("MusicVolume", -20.0f));
    EXPECT_NEAR(mixer->groupGain("Music"), 0.1f, 1e-6f);
    EXPECT_TRUE(mixer->setFloat("SfxVolume", -80.0f));
    EXPECT_EQ(mixer->groupGain("Sfx"), 0.0f);
    // Compares pointers: a second call must return the mixer changed above, not build another one.
    EXPECT_EQ(AudioMixer::main(), mixer) << "loaded once";
}

TEST(AudioMixerTest, BrokenMixerDefinitionsNameTheEntry) {
    struct Case {
        const char* json;
        const char* error;
    };
    // The first group is the root, and each later one must name a parent listed before it, which
    // makes a cycle impossible. In the fourth row Sfx does exist, but it comes after Music and is
    // refused for that. Positions in the messages count from zero.
    const Case cases[] = {
        {R"({"groups": []})", "groups: expected a list of at least one group"},
        {R"({"groups": [{"name": "Master", "parent": "Other"}]})",
         "groups[0]: the first group is the root and has no parent"},
        {R"({"groups": [{"name": "Master"}, {"name": "Music"}]})",
         "groups[1]: parent: missing (only the first group is the root)"},
        {R"({"groups": [{"name": "Master"}, {"name": "Music", "parent": "Sfx"}, {"name": "Sfx", "parent": "Master"}]})",
         "groups[1]: parent \"Sfx\" is not a group listed before \"Music\""},
        {R"({"groups": [{"name": "Master"}, {"name": "Master", "parent": "Master"}]})",
         "groups[1]: group \"Master\" is listed twice"},
        {R"({"groups": [{"name": "Master", "volume": "loud"}]})", "groups[0]: volume: expected decibels"},
        {R"({"groups": [{"name": "Master", "colour": 1}]})", "groups[0]: unknown entry \"colour\""},
        {R"({"groups": [{"name": "Master"}], "exposed": {"MusicVolume": "Music"}})",
         "exposed: \"MusicVolume\": no group \"Music\""},
        {R"({"groups": [{"name": "Master"}], "volume": 0})", "unknown entry \"volume\""},
    };
    for (const Case& c : cases) {
        // Made anew for each row, so that a message left by one row cannot satisfy the next.
        AudioMixer mixer;
        std::string error;
        EXPECT_FALSE(AudioMixer::fromJson(nlohmann::json::parse(c.json), mixer, error)) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
    }
}

TEST(AudioMixerTest, BrokenMixerFileIsAnErrorNamingTheFile) {
    TestWorld tw(kFixtures);
    LogCapture log;
    // A file that is there but invalid is logged as an error with its full path; a path that leads
    // to no file, as below, is just a warning. Both give null.
    EXPECT_EQ(AudioMixer::load("Audio/BadMixer"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, kFixtures + "/resources/Audio/BadMixer.json: groups[1]: parent \"Mastr\" "
                                                          "is not a group listed before \"Music\""));
    EXPECT_EQ(AudioMixer::load("Audio/Nowhere"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Audio mixer not found: Audio/Nowhere"));
}

TEST(AudioMixerTest, ComponentsReferenceTheMixerByResourcePath) {
    TestWorld tw;
    engine::AudioMixerPtr mixer;
    engine::LoadContext ctx("test.json");
    EXPECT_EQ(engine::FieldCodec<engine::AudioMixerPtr>::read(nlohmann::json("Audio/MainMixer"), mixer, ctx), "");
    EXPECT_EQ(mixer, AudioMixer::main()) << "the one mixer, so what a component sets is what sources hear";
    // The pointer still holds the main mixer here, so the check below shows that a JSON null
    // clears the reference. A number is refused by its type instead.
    EXPECT_EQ(engine::FieldCodec<engine::AudioMixerPtr>::read(nlohmann::json(nullptr), mixer, ctx), "");
    EXPECT_EQ(mixer, nullptr);
    EXPECT_EQ(engine::FieldCodec<engine::AudioMixerPtr>::read(nlohmann::json(3), mixer, ctx),
              "expected a resource path of an audio mixer");
    LogCapture log;
    // A well-formed path that leads to no mixer is reported to the caller rather than accepted as
    // a null reference.
    EXPECT_EQ(engine::FieldCodec<engine::AudioMixerPtr>::read(nlohmann::json("Audio/Missing"), mixer, ctx),
              "no audio mixer at \"Audio/Missing\"");
}

}  // namespace
