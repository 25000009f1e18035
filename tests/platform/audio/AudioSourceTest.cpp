/*
 * Plays audio sources in a headless world and reads the outcome off the null device, whose voices
 * show their position, gain and paused state. Starting a source creates a voice there; the frames
 * run by TestWorld then move the voice along and carry later volume changes to it, so a test that
 * changes the level of a playing voice runs a frame before reading its gain. A gain is the
 * source's volume times the gains of its mixer group chain. A voice is held while its source is
 * paused or the app is away, and these two reasons are independent.
 */
#include <gtest/gtest.h>

#include <SDL_events.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/null/NullAudioDevice.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Time.h"
#include "support/TestWorld.h"

using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioSource;
using engine::AudioSystem;
using engine::Entity;
using engine::LogCapture;
using engine::LogLevel;
using engine::NullAudioDevice;
using testing_support::TestWorld;

namespace {

const std::string kFixtures = std::string(HOOKBRIDGE_FIXTURES_DIR) + "/audio";

// A world on the null back end with the fixture clips: "Audio/tone" is a 1 s loop, "Audio/blip"
// a 0.25 s sound; the fixture mixer has Master > Music, Master > Sfx > Voices (-6 dB).
class AudioSourceTest : public ::testing::Test {
protected:
    // The cast to a reference throws std::bad_cast if the world runs on another back end, so a
    // test fails here instead of reading a device it does not know.
    NullAudioDevice& device() { return dynamic_cast<NullAudioDevice&>(tw.world().system<AudioSystem>()->device()); }

    // Puts a source on an entity of its own and leaves starting it to the test. The entity name is
    // part of the log texts checked in MistakesAreWarningsAndPlayNothing. The reference is good
    // until the source or its entity is destroyed.
    AudioSource& makeSource(const char* clip, bool loop = false, const char* group = "Master") {
        Entity& e = tw.world().createEntity("Speaker");
        AudioSource& source = e.addComponent<AudioSource>();
        source.clip = AudioClip::load(clip);
        source.loop = loop;
        source.outputAudioMixerGroup = group;
        return source;
    }

    // Seconds into the clip, not since the start, so a loop wraps. If the device has no voice for
    // the source the result is -1, which no expected position equals.
    double position(const AudioSource& source) {
        const NullAudioDevice::Voice* v = device().voice(source.voice());
        return v ? v->position : -1.0;
    }

    // Hands the event straight to the world, without SDL's queue. The second argument counts for
    // SDL_WINDOWEVENT; the app events leave it at 0.
    void send(Uint32 type, Uint8 windowEvent = 0) {
        SDL_Event e{};
        e.type = type;
        e.window.event = windowEvent;
        tw.world().handleEvent(e);
    }

    // The fixture is constructed again for each test, so voices and mixer levels do not pass from
    // one to the next.
    TestWorld tw{kFixtures};
};

TEST_F(AudioSourceTest, HeadlessWorldPlaysOnTheNullBackEnd) {
    EXPECT_EQ(tw.world().system<AudioSystem>()->device().name(), "null");
    AudioClip::clearCache();  // a fresh load, whatever other tests rendered
    const engine::AudioClipPtr clip = AudioClip::load("Audio/tone");
    ASSERT_TRUE(clip);
    EXPECT_FALSE(clip->rendered()) << "nobody would hear it: no PCM is made";
    // The length must be right although no samples were made.
    EXPECT_DOUBLE_EQ(clip->length(), 1.0);
}

TEST_F(AudioSourceTest, ALoopingSourceKeepsPlayingAndOneShotsEnd) {
    AudioSource& music = makeSource("Audio/tone", true);
    music.play();
    music.playOneShot(AudioClip::load("Audio/blip"));
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(music.oneShotsPlaying(), 1);

    tw.runSeconds(0.2);
    EXPECT_EQ(music.oneShotsPlaying(), 1);
    tw.runSeconds(0.1);  // past the one-shot's 0.25 s
    EXPECT_EQ(music.oneShotsPlaying(), 0);
    // The ended one-shot must also leave the device's count, not just the source's; the loop is
    // what remains.
    EXPECT_EQ(device().playingCount(), 1u);

    tw.runSeconds(2.2);  // 2.5 s in all: the 1 s loop went round twice
    EXPECT_TRUE(music.isPlaying());
    // 0.2 + 0.1 + 2.2 = 2.5 s of a 1 s loop wraps to 0.5.
    EXPECT_NEAR(position(music), 0.5, 1e-3);

    AudioSource& once = makeSource("Audio/blip");
    once.play();
    tw.runSeconds(0.2);
    EXPECT_TRUE(once.isPlaying());
    tw.runSeconds(0.1);
    EXPECT_FALSE(once.isPlaying()) << "a clip that does not loop ends";
    EXPECT_TRUE(music.isPlaying());
}

TEST_F(AudioSourceTest, PlayStartsAgainFromTheBeginning) {
    AudioSource& music = makeSource("Audio/tone", true);
    music.play();
    tw.runSeconds(0.5);
    music.play();
    // No frame runs in between, so play() itself must rewind the voice from 0.5 to exactly 0.
    EXPECT_EQ(position(music), 0.0);
    EXPECT_EQ(device().playingCount(), 1u) << "the clip is not doubled";
}

TEST_F(AudioSourceTest, EffectiveVolumeIsTheSourceVolumeTimesTheGroupChain) {
    AudioSource& voice = makeSource("Audio/tone", true, "Voices");
    AudioSource& music = makeSource("Audio/tone", true, "Music");
    voice.setVolume(0.8f);
    voice.play();
    music.play();
    // 0.8 from the source times 0.5 from Voices; Sfx and Master are still at 0 dB. No frame has
    // run yet, so the device check below shows that the voice is started with this gain.
    EXPECT_NEAR(voice.effectiveVolume(), 0.4f, 1e-4f) << "Voices is 6 dB down";
    EXPECT_NEAR(device().voice(voice.voice())->gain, 0.4f, 1e-4f) << "from the first sample on";

    ASSERT_TRUE(AudioMixer::main()->setFloat("SfxVolume", -6.0206f));
    // Carries the mixer change to the voice already playing: 0.8 * 0.5 * 0.5 = 0.2.
    tw.frame();
    EXPECT_NEAR(voice.effectiveVolume(), 0.2f, 1e-4f);
    EXPECT_NEAR(device().voice(voice.voice())->gain, 0.2f, 1e-4f);
    EXPECT_EQ(music.effectiveVolume(), 1.0f) << "another branch of the mixer is untouched";

    voice.setVolume(0.4f);
    tw.frame();
    EXPECT_NEAR(device().voice(voice.voice())->gain, 0.1f, 1e-4f) << "a fade reaches the device every frame";

    music.setVolume(0.8f);
    // The scale given here multiplies the source's volume: 0.8 * 0.5 = 0.4, with the Music chain
    // at 1.
    music.playOneShot(AudioClip::load("Audio/blip"), 0.5f);
    float oneShotGain = -1.0f;
    // The source's voice() refers to its main sound, so the one-shot is looked up by its clip
    // among the first ids. If none matches, -1 stays and the check fails.
    for (engine::VoiceId id = 1; id < 10; ++id)
        if (const auto* v = device().voice(id); v && v->clip->path() == "Audio/blip") oneShotGain = v->gain;
    EXPECT_NEAR(oneShotGain, 0.4f, 1e-4f);

    // At the root, -80 dB is a factor of exactly 0, which silences both branches while their
    // voices stay on the device.
    ASSERT_TRUE(AudioMixer::main()->setFloat("MasterVolume", -80.0f));
    tw.frame();
    EXPECT_EQ(device().voice(voice.voice())->gain, 0.0f);
    EXPECT_EQ(device().voice(music.voice())->gain, 0.0f);
    EXPECT_TRUE(music.isPlaying()) << "muted, not stopped";
}

TEST_F(AudioSourceTest, VolumeIsClampedToZeroToOne) {
    AudioSource& s = makeSource("Audio/tone");
    // The limits belong to the setter: nothing plays and no frame runs before the volume is read
    // back.
    s.setVolume(1.5f);
    EXPECT_EQ(s.volume(), 1.0f);
    s.setVolume(-0.25f);
    EXPECT_EQ(s.volume(), 0.0f);
    // A fade that overshoots still reads as a volume.
    s.setVolume(s.volume() - 0.1f);
    EXPECT_EQ(s.volume(), 0.0f);
}

TEST_F(AudioSourceTest, DisabledOrDestroyedSourceStopsEverySound) {
    // One way for a source to fall silent. After act the source may be gone, so the loop asks the
    // Ref before touching it again.
    struct Case {
        const char* name;
        std::function<void(AudioSource&)> act;
    };
    const Case cases[] = {
        {"disabled", [](AudioSource& s) { s.setEnabled(false); }},
        {"entity deactivated", [](AudioSource& s) { s.entity().setActive(false); }},
        {"parent deactivated",
         [this](AudioSource& s) {
             // The source's own entity is not deactivated here; the change has to reach it through
             // its parent.
             Entity& parent = tw.world().createEntity("Parent");
             s.entity().setParent(&parent);
             parent.setActive(false);
         }},
        {"component destroyed", [](AudioSource& s) { s.destroySelf(); }},
        {"entity destroyed", [](AudioSource& s) { s.entity().destroy(); }},
    };
    for (const Case& c : cases) {
        AudioSource& s = makeSource("Audio/tone", true);
        const engine::Ref<AudioSource> ref(s);
        s.play();
        s.playOneShot(AudioClip::load("Audio/blip"));
        // The loop and the one-shot both sound before the act, so the zero below is its doing and
        // covers both kinds of voice.
        ASSERT_EQ(device().playingCount(), 2u) << c.name;
        c.act(s);
        tw.frame();  // destruction happens at the end of the frame
        EXPECT_EQ(device().playingCount(), 0u) << c.name;
        // The cases that switch the source off leave it alive; its entity is then destroyed so
        // that it does not linger into the next case. The frame after this carries that out.
        if (ref) {
            EXPECT_FALSE(ref->isPlaying()) << c.name;
            ref->entity().destroy();
        }
        tw.frame();
    }
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndUnPauseGoesOn) {
    AudioSource& music = makeSource("Audio/tone", true);
    music.play();
    tw.runSeconds(0.25);
    music.pause();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_TRUE(music.isPaused());
    // Time passes without moving the voice: it stays at 0.25, and the 0.25 s after unPause() bring
    // it to 0.5. Calling play() instead would start again from 0.
    tw.runSeconds(0.5);
    EXPECT_NEAR(position(music), 0.25, 1e-3);
    music.unPause();
    EXPECT_TRUE(music.isPlaying());
    tw.runSeconds(0.25);
    EXPECT_NEAR(position(music), 0.5, 1e-3);
}

TEST_F(AudioSourceTest, AGamePausedByTimeScaleKeepsItsMusic) {
    AudioSource& music = makeSource("Audio/tone", true);
    music.play();
    // With scaled time the voice would stand still at 0; it must reach 0.5 all the same.
    engine::Time::setTimeScale(0.0f);
    tw.runSeconds(0.5);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_NEAR(position(music), 0.5, 1e-3) << "sound runs on real time";
}

TEST_F(AudioSourceTest, SoundIsHeldWhileTheAppIsAwayAndGoesOnWhenItIsBack) {
    // A pair of events, one that takes the app away and one that brings it back. The Uint8 members
    // are window event codes, 0 for the app events.
    struct Case {
        const char* name;
        Uint32 awayType;
        Uint8 away;
        Uint32 backType;
        Uint8 back;
    };
    const Case cases[] = {
        {"focus", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED},
        {"minimised", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED},
        {"background", SDL_APP_WILLENTERBACKGROUND, 0, SDL_APP_DIDENTERFOREGROUND, 0},
    };
    AudioSystem& audio = *tw.world().system<AudioSystem>();
    for (const Case& c : cases) {
        AudioSource& music = makeSource("Audio/tone", true);
        AudioSource& held = makeSource("Audio/tone", true);
        music.play();
        held.play();
        // Paused by its source before the app goes away, so that the app's return can be seen to
        // leave it alone.
        held.pause();
        tw.runSeconds(0.25);

        send(c.awayType, c.away);
        EXPECT_TRUE(audio.appPaused()) << c.name;
        EXPECT_TRUE(device().voice(music.voice())->paused) << c.name;
        tw.runSeconds(0.5);
        EXPECT_NEAR(position(music), 0.25, 1e-3) << c.name;
        AudioSource& late = makeSource("Audio/blip");
        late.play();
        EXPECT_TRUE(device().voice(late.voice())->paused) << c.name << ": a sound asked for meanwhile waits";

        send(c.backType, c.back);
        EXPECT_FALSE(audio.appPaused()) << c.name;
        // Kept short of the blip's 0.25 s so that late is still playing when read. Music goes from
        // 0.25 to 0.45, while late, held since its start, goes from 0 to 0.2.
        tw.runSeconds(0.2);
        EXPECT_NEAR(position(music), 0.45, 1e-3) << c.name;
        EXPECT_TRUE(device().voice(held.voice())->paused) << c.name << ": a source's own pause outlasts the app's";
        EXPECT_NEAR(position(late), 0.2, 1e-3) << c.name;
        // The rows share one world, so each clears away its sources.
        for (AudioSource* s : {&music, &held, &late}) s->entity().destroy();
        tw.frame();
    }
}

TEST_F(AudioSourceTest, SoundStaysHeldUntilEveryReasonIsGone) {
    AudioSource& music = makeSource("Audio/tone", true);
    music.play();
    // Being minimised and being out of focus are separate reasons to hold the sound, and RESTORED
    // lifts just the first. A single flag would let the music go on too early.
    send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);
    send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);
    EXPECT_TRUE(device().voice(music.voice())->paused) << "restored but not in focus";
    send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(device().voice(music.voice())->paused);
}

TEST_F(AudioSourceTest, SceneFilesSetUpSources) {
    ASSERT_TRUE(tw.loadSceneJson(R"({"entities": [{"name": "MainMusic", "components": [
        {"type": "AudioSource", "clip": "Audio/tone", "volume": 0.5, "loop": true, "playOnAwake": true,
         "outputAudioMixerGroup": "Voices"}]}]})"));
    AudioSource* music = tw.world().activeScene().findRoot("MainMusic")->getComponent<AudioSource>();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isPlaying()) << "playOnAwake";
    // The file's volume 0.5 times 0.5 for Voices, so both fields were read.
    EXPECT_NEAR(music->effectiveVolume(), 0.25f, 1e-4f);
    // Disabling stops the voice, so playing after the next line means a new start.
    music->setEnabled(false);
    music->setEnabled(true);
    EXPECT_TRUE(music->isPlaying()) << "and again on every enable";

    LogCapture log;
    std::vector<std::unique_ptr<Entity>> roots;
    std::vector<std::string> errors;
    EXPECT_FALSE(engine::SceneLoader::buildScene(
        nlohmann::json::parse(R"({"entities": [{"name": "S", "components": [{"type": "AudioSource", "clip": 4}]}]})"),
        "Bad.json", roots, errors));
    ASSERT_EQ(errors.size(), 1u);
    // Searches within the text, so the message may say more than the component, the field and the
    // reason.
    EXPECT_NE(errors[0].find("AudioSource.clip: expected a resource path of an audio clip"), std::string::npos)
        << errors[0];
}

TEST_F(AudioSourceTest, MistakesAreWarningsAndPlayNothing) {
    AudioSource& silent = makeSource("Audio/tone");
    // Takes away the clip that makeSource loaded; the source itself stays enabled, so the missing
    // clip is the sole mistake.
    silent.clip = nullptr;
    LogCapture log;
    silent.play();
    EXPECT_TRUE(log.contains(LogLevel::Warning, "AudioSource on Speaker has no clip to play"));
    silent.playOneShot(nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "AudioSource on Speaker was given no clip to play once"));

    AudioSource& disabled = makeSource("Audio/tone");
    disabled.setEnabled(false);
    disabled.play();
    EXPECT_TRUE(log.contains(LogLevel::Warning, "AudioSource on Speaker is disabled and cannot play"));
    // Counts over all the mistakes so far: none of them left a voice behind.
    EXPECT_EQ(device().playingCount(), 0u);

    AudioSource& lost = makeSource("Audio/blip", false, "Musik");
    lost.play();
    // The second play() must not log again: the unknown group is reported once for the source, not
    // at each start, and the sound still plays.
    lost.play();
    EXPECT_EQ(log.count(LogLevel::Warning,
                        "AudioSource on Speaker: the mixer has no group \"Musik\"; playing through the master group"),
              1);
    EXPECT_TRUE(lost.isPlaying());
}

}  // namespace
