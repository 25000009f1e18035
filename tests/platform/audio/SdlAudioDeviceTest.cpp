#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>

#include "platform/audio/AudioClip.h"
#include "platform/audio/sdl/SdlAudioDevice.h"
#include "support/TestWorld.h"

using engine::AudioClip;
using engine::LogCapture;
using engine::LogLevel;
using engine::SdlAudioDevice;
using engine::VoiceId;
using testing_support::TestWorld;

namespace {

const std::string kFixtures = std::string(HOOKBRIDGE_FIXTURES_DIR) + "/audio";

// Lets the worker make every clip asked for, and the device start what waited for them.
void clipsMade(SdlAudioDevice& device) {
    AudioClip::finishBackgroundWork();
    device.advance(0.0);
}

// The tests run with SDL_AUDIODRIVER=dummy: SDL_mixer mixes for real, into nowhere.
TEST(SdlAudioDeviceTest, PlaysClipsOnChannelsOfTheirOwnWithTheirLevel) {
    TestWorld tw(kFixtures);
    std::string problem;
    const auto device = SdlAudioDevice::open(problem);
    ASSERT_TRUE(device) << problem;
    EXPECT_EQ(device->name(), "dummy");

    const engine::AudioClipPtr tone = AudioClip::load("Audio/tone");
    const VoiceId music = device->start(tone, true, 0.5f);
    ASSERT_NE(music, 0u);
    clipsMade(*device);
    EXPECT_TRUE(tone->rendered());
    EXPECT_FALSE(device->finished(music));
    EXPECT_EQ(Mix_Volume(device->channelOf(music), -1), 64);
    device->setGain(music, 3.0f);
    EXPECT_EQ(Mix_Volume(device->channelOf(music), -1), MIX_MAX_VOLUME) << "no louder than full scale";
    device->setGain(music, 0.0f);
    EXPECT_EQ(Mix_Volume(device->channelOf(music), -1), 0);

    // More voices than the first channels: the device makes room.
    std::vector<VoiceId> shots;
    for (int i = 0; i < 24; ++i) shots.push_back(device->start(AudioClip::load("Audio/blip"), false, 1.0f));
    for (VoiceId id : shots) EXPECT_NE(id, 0u);
    clipsMade(*device);
    EXPECT_GE(device->channelCount(), 25);

    device->setPaused(music, true);
    EXPECT_FALSE(device->finished(music)) << "held, not ended";
    device->stop(music);
    EXPECT_TRUE(device->finished(music));
    EXPECT_EQ(device->channelOf(music), -1);
}

TEST(SdlAudioDeviceTest, AClipThatDoesNotLoopEndsWhenTheMixerHasPlayedIt) {
    TestWorld tw(kFixtures);
    std::string problem;
    const auto device = SdlAudioDevice::open(problem);
    ASSERT_TRUE(device) << problem;
    const VoiceId blip = device->start(AudioClip::load("Audio/blip"), false, 1.0f);  // 0.25 s
    ASSERT_NE(blip, 0u);
    // The dummy driver consumes sound in real time; wait for it, with a generous bound.
    clipsMade(*device);
    for (int waited = 0; waited < 3000 && !device->finished(blip); waited += 10) SDL_Delay(10);
    EXPECT_TRUE(device->finished(blip));
}

// The first play of a clip does not wait for the synthesiser: the voice exists at once and is
// heard as soon as the clip is made, with what was set on it meanwhile.
TEST(SdlAudioDeviceTest, AVoiceAskedForBeforeItsClipIsMadeStartsOnceItIs) {
    TestWorld tw(kFixtures);
    AudioClip::clearCache();  // a clip no earlier test has made
    std::string problem;
    const auto device = SdlAudioDevice::open(problem);
    ASSERT_TRUE(device) << problem;
    const engine::AudioClipPtr tone = AudioClip::load("Audio/tone");
    ASSERT_FALSE(tone->rendered());

    const VoiceId music = device->start(tone, true, 0.5f);
    const VoiceId held = device->start(tone, true, 0.5f);
    const VoiceId dropped = device->start(tone, true, 0.5f);
    ASSERT_NE(music, 0u);
    EXPECT_FALSE(device->finished(music)) << "waiting counts as playing";
    device->setGain(music, 0.25f);
    device->setPaused(held, true);
    device->stop(dropped);
    EXPECT_TRUE(device->finished(dropped));

    clipsMade(*device);
    EXPECT_EQ(device->waitingCount(), 0u);
    ASSERT_GE(device->channelOf(music), 0);
    EXPECT_EQ(Mix_Volume(device->channelOf(music), -1), 32) << "the level set while it waited";
    ASSERT_GE(device->channelOf(held), 0);
    EXPECT_EQ(Mix_Paused(device->channelOf(held)), 1) << "still held";
    EXPECT_EQ(device->channelOf(dropped), -1) << "stopped before it started: never heard";
}

TEST(SdlAudioDeviceTest, AOneShotThatWouldStartLateIsSkipped) {
    TestWorld tw(kFixtures);
    AudioClip::clearCache();
    std::string problem;
    const auto device = SdlAudioDevice::open(problem);
    ASSERT_TRUE(device) << problem;
    const VoiceId blip = device->start(AudioClip::load("Audio/blip"), false, 1.0f);
    ASSERT_NE(blip, 0u);
    device->advance(1.0);  // a long frame passes before the clip is there
    clipsMade(*device);
    EXPECT_TRUE(device->finished(blip));
    EXPECT_EQ(device->channelOf(blip), -1);
}

TEST(SdlAudioDeviceTest, WithoutAWorkingDriverItFallsBackToTheDummyOne) {
    TestWorld tw(kFixtures);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    std::string problem;
    auto device = SdlAudioDevice::open(problem);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(device) << problem;
    EXPECT_EQ(device->name(), "dummy");
    EXPECT_TRUE(log.containsPart(LogLevel::Warning, "No sound device ("));
    EXPECT_NE(device->start(AudioClip::load("Audio/blip"), false, 1.0f), 0u);
}

}  // namespace
