#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpeningAudioDevice.h"
#include "platform/audio/null/NullAudioDevice.h"
#include "support/TestWorld.h"

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::NullAudioDevice;
using engine::OpeningAudioDevice;
using engine::VoiceId;
using testing_support::TestWorld;

namespace {

const std::string kFixtures = std::string(HOOKBRIDGE_FIXTURES_DIR) + "/audio";

// A sound card that opens when the test says so; `opened` is the device the wrapper then holds.
struct SlowCard {
    std::promise<void> go;
    NullAudioDevice* opened = nullptr;
    bool giveNothing = false;

    OpeningAudioDevice::Opener opener() {
        return [this, ready = go.get_future().share()]() -> std::unique_ptr<engine::AudioDevice> {
            ready.wait();
            if (giveNothing) return nullptr;
            auto device = std::make_unique<NullAudioDevice>();
            opened = device.get();
            return device;
        };
    }
};

class OpeningAudioDeviceTest : public testing::Test {
protected:
    TestWorld tw{kFixtures};
    AudioClipPtr tone = AudioClip::load("Audio/tone");
    SlowCard card;
};

// Nothing waits for the card: voices are asked for, set and advanced while it is still opening,
// and carried over as they were left once it is open.
TEST_F(OpeningAudioDeviceTest, VoicesAskedForWhileOpeningStartWhenTheCardIsOpen) {
    ASSERT_TRUE(tone);
    OpeningAudioDevice device({}, card.opener());
    const VoiceId tooLate = device.start(tone, false, 1.0f);
    device.advance(0.3);  // the card is still opening: a one-shot this old is not the sound of anything
    const VoiceId music = device.start(tone, true, 0.5f);
    const VoiceId shot = device.start(tone, false, 0.8f);
    const VoiceId stopped = device.start(tone, false, 1.0f);
    device.setGain(music, 0.25f);
    device.setPaused(shot, true);
    device.stop(stopped);
    device.advance(0.1);
    EXPECT_FALSE(device.open());
    EXPECT_EQ(device.name(), "opening");
    for (VoiceId v : {tooLate, music, shot}) {
        EXPECT_NE(v, 0u);
        EXPECT_FALSE(device.finished(v)) << "waiting is not having ended";
    }

    card.go.set_value();
    device.waitUntilOpen();
    ASSERT_TRUE(device.open());
    ASSERT_NE(card.opened, nullptr);
    EXPECT_EQ(device.name(), "null");
    EXPECT_EQ(card.opened->playingCount(), 2u) << "the music and the recent shot; not the stopped one nor the stale one";
    EXPECT_TRUE(device.finished(tooLate));
    EXPECT_TRUE(device.finished(stopped));
    EXPECT_FALSE(device.finished(music));

    // The wrapper's voices stay the handles of the card's: gain, pause and stop reach the right one.
    device.setGain(music, 0.75f);
    device.setPaused(shot, false);
    const VoiceId later = device.start(tone, false, 0.6f);
    EXPECT_NE(later, music);
    EXPECT_NE(later, shot);
    int loops = 0, shots = 0;
    for (VoiceId v = 1; v <= 8; ++v) {
        const NullAudioDevice::Voice* voice = card.opened->voice(v);
        if (!voice) continue;
        EXPECT_FALSE(voice->paused);
        if (voice->loop) {
            ++loops;
            EXPECT_FLOAT_EQ(voice->gain, 0.75f);
        } else {
            ++shots;
        }
    }
    EXPECT_EQ(loops, 1);
    EXPECT_EQ(shots, 2);
    device.stop(music);
    EXPECT_TRUE(device.finished(music));
    EXPECT_EQ(card.opened->playingCount(), 2u);
}

TEST_F(OpeningAudioDeviceTest, AFrameTakesTheCardOverWithoutWaitingForIt) {
    OpeningAudioDevice device({}, card.opener());
    const VoiceId music = device.start(tone, true, 1.0f);
    device.setPaused(music, true);
    device.advance(0.02);
    EXPECT_FALSE(device.open());
    card.go.set_value();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!device.open() && std::chrono::steady_clock::now() < giveUp) {
        device.advance(0.001);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(device.open());
    EXPECT_EQ(card.opened->playingCount(), 1u) << "music starts however late";
    EXPECT_TRUE(card.opened->voice(1)->paused) << "held as it was left";
}

TEST_F(OpeningAudioDeviceTest, ACardThatDoesNotOpenLeavesTheGameSilent) {
    card.giveNothing = true;
    OpeningAudioDevice device({}, card.opener());
    const VoiceId music = device.start(tone, true, 1.0f);
    card.go.set_value();
    device.waitUntilOpen();
    EXPECT_FALSE(device.open());
    EXPECT_EQ(device.name(), "none");
    EXPECT_FALSE(device.audible());
    EXPECT_TRUE(device.finished(music));
    EXPECT_EQ(device.start(tone, false, 1.0f), 0u);
    device.advance(0.1);
    device.setGain(music, 0.5f);
    device.stop(music);
}

// The fallback (SDL's dummy driver in the game, which sets an SDL hint) is asked only when the
// card gave nothing, and on the thread that takes the device over, never on the opening worker;
// the voices asked for meanwhile go to it.
TEST_F(OpeningAudioDeviceTest, TheFallbackIsOpenedOnTheTakingThreadOnlyWhenTheCardGaveNothing) {
    for (const bool cardGivesNothing : {true, false}) {
        SCOPED_TRACE(cardGivesNothing ? "no card" : "a card");
        SlowCard slow;
        slow.giveNothing = cardGivesNothing;
        std::thread::id fallbackThread;
        NullAudioDevice* fallbackDevice = nullptr;
        OpeningAudioDevice device({}, slow.opener(), [&]() -> std::unique_ptr<engine::AudioDevice> {
            fallbackThread = std::this_thread::get_id();
            auto d = std::make_unique<NullAudioDevice>();
            fallbackDevice = d.get();
            return d;
        });
        const VoiceId music = device.start(tone, true, 1.0f);
        slow.go.set_value();
        device.waitUntilOpen();
        EXPECT_TRUE(device.open());
        EXPECT_FALSE(device.finished(music));
        if (cardGivesNothing) {
            EXPECT_EQ(fallbackThread, std::this_thread::get_id());
            ASSERT_NE(fallbackDevice, nullptr);
            EXPECT_EQ(fallbackDevice->playingCount(), 1u);
        } else {
            EXPECT_EQ(fallbackDevice, nullptr);
            ASSERT_NE(slow.opened, nullptr);
            EXPECT_EQ(slow.opened->playingCount(), 1u);
        }
    }
}

// The game's window opens its card only once the first frame is on screen: frames advance and
// voices wait without the opener being run, the audio system's end of a frame begins it, and
// later frames begin nothing more.
TEST_F(OpeningAudioDeviceTest, AnOpeningAfterTheFirstFrameBeginsWhenAFrameHasBeenShown) {
    std::atomic<int> opened{0};
    auto owned = std::make_unique<OpeningAudioDevice>(
        engine::AudioFormat{},
        [&]() -> std::unique_ptr<engine::AudioDevice> {
            ++opened;
            return std::make_unique<NullAudioDevice>();
        },
        OpeningAudioDevice::Opener{}, OpeningAudioDevice::Start::AfterFirstFrame);
    OpeningAudioDevice& device = *owned;
    engine::AudioSystem audio(std::move(owned));
    const VoiceId music = device.start(tone, true, 1.0f);
    for (int i = 0; i < 5; ++i) audio.lateFrame(0.02f);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(device.name(), "opening");
    EXPECT_FALSE(device.finished(music));

    audio.endFrame();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!device.open() && std::chrono::steady_clock::now() < giveUp) {
        audio.lateFrame(0.001f);
        audio.endFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(device.open());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(device.name(), "null");
    EXPECT_FALSE(device.finished(music)) << "the music waited for the card and plays on it";

    // Never begun, a deferred opening is begun by whoever must know (and closing waits for it).
    std::atomic<int> second{0};
    OpeningAudioDevice waited(
        {},
        [&]() -> std::unique_ptr<engine::AudioDevice> {
            ++second;
            return std::make_unique<NullAudioDevice>();
        },
        {}, OpeningAudioDevice::Start::AfterFirstFrame);
    waited.waitUntilOpen();
    EXPECT_TRUE(waited.open());
    EXPECT_EQ(second, 1);

    // The audio system above set the clips' render format for its device: back to the world's.
    const engine::AudioDevice& worlds = tw.world().system<engine::AudioSystem>()->device();
    AudioClip::setRenderFormat(worlds.format(), worlds.audible());
}

TEST_F(OpeningAudioDeviceTest, ClosingWhileTheCardIsStillOpeningWaitsForIt) {
    auto device = std::make_unique<OpeningAudioDevice>(engine::AudioFormat{}, card.opener());
    device->start(tone, true, 1.0f);
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        card.go.set_value();
    });
    device.reset();  // must neither crash nor leave the opening thread running on a dead object
    release.join();
    EXPECT_NE(card.opened, nullptr);
}

}  // namespace
