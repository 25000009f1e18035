/*
 * Checks the game's audio on a headless world by stepping frames and reading back the mixer levels
 * and the music source's clip, volume and loop flag. Tests on the fixture call start() to bring
 * the audio manager up with the main menu; a test that needs a saved profile writes it before that
 * call. A transition runs over many frames, so the tests step a chosen number of them, sixty to
 * the second, and look at the fade part way through or after its end. The last test builds its own
 * world to check that a Music entity outlives a scene load.
 */
#include <gtest/gtest.h>

#include "audio/AudioManager.h"
#include "data/DataGateway.h"
#include "platform/engine/Time.h"
#include "support/TestWorld.h"

using engine::LogLevel;
using testing_support::TestWorld;

namespace {

// The main menu as the game starts it: the game manager initialises the saved data on its first
// frame, which sets the audio manager up.
class AudioManagerTest : public ::testing::Test {
protected:
    // ASSERT_TRUE returns from this helper only, so after a failed set-up the test body still goes
    // on.
    void start() {
        tw.world().scenes().loadScene("MainMenu");
        tw.frames(2);
        ASSERT_TRUE(audio().inited);
    }
    AudioManager& audio() { return AudioManager::Instance(); }
    engine::AudioSource& music() { return *audio().AudioSource; }
    // Takes the level from the mixer itself, not from the manager's fields, so a switch that only
    // changed the profile would be noticed. A parameter the mixer doesn't have fails the test and
    // reads as 0.
    float mixer(const char* parameter) {
        float db = 0;
        EXPECT_TRUE(engine::AudioMixer::main()->getFloat(parameter, db));
        return db;
    }

    TestWorld tw;
};

TEST_F(AudioManagerTest, SetsTheMixerFromTheProfileWhenTheDataIsReady) {
    start();
    EXPECT_FLOAT_EQ(mixer("MusicVolume"), audio().normalMusicVolume);
    EXPECT_FLOAT_EQ(mixer("SfxVolume"), audio().normalSoundVolume);
    EXPECT_EQ(audio().musicName.size(), 5u);
    EXPECT_TRUE(music().isPlaying()) << "the menu has its music from the start";

    // Off means -80 dB on the mixer and a cleared flag in the profile in memory; nothing is
    // written to disk.
    audio().SetMusic(false);
    audio().SetSound(false);
    EXPECT_FLOAT_EQ(mixer("MusicVolume"), -80.0f);
    EXPECT_FLOAT_EQ(mixer("SfxVolume"), -80.0f);
    EXPECT_FALSE(DataGateway::player->getMusicConfig());
    EXPECT_FALSE(DataGateway::player->getSoundConfig());
    EXPECT_FALSE(tw.data().exists("player.dat")) << "the settings screen saves, not the switch";
}

TEST_F(AudioManagerTest, ASavedSwitchIsAppliedAtStart) {
    // The profile must be on disk before start(), because the switch is applied while the audio
    // manager is being set up. Only music is turned off, so the sound level shows that the two are
    // applied separately.
    DataGateway::Init();
    DataGateway::player->setMusic(false);
    DataGateway::player->save();
    start();
    EXPECT_FLOAT_EQ(mixer("MusicVolume"), -80.0f);
    EXPECT_FLOAT_EQ(mixer("SfxVolume"), audio().normalSoundVolume);
}

TEST_F(AudioManagerTest, TransitionFadesOutThenInAtTheSourcesOwnLevel) {
    start();
    const float level = music().volume();
    audio().TransitionMusicTo("victory", false);
    tw.frames(6);  // 0.1 s
    EXPECT_LT(music().volume(), level);
    EXPECT_EQ(music().clip, audio().mainmenuMusic) << "still fading the old track out";
    // 18 frames make 0.3 s, so the clip has just been swapped at 0.25 s and the new track is still
    // below its full level.
    tw.frames(12);  // past 0.25 s
    EXPECT_EQ(music().clip, audio().victoryMusic);
    EXPECT_TRUE(music().isPlaying());
    EXPECT_LT(music().volume(), level) << "fading in";
    tw.frames(30);
    EXPECT_FLOAT_EQ(music().volume(), level);
    EXPECT_FALSE(music().loop) << "victory plays once";

    audio().TransitionMusicTo("battle", true);
    tw.frames(60);
    EXPECT_EQ(music().clip, audio().battleMusic);
    EXPECT_TRUE(music().loop);
    EXPECT_FLOAT_EQ(music().volume(), level);
}

TEST_F(AudioManagerTest, ATransitionAskedForDuringAFadeNeverLeavesTheMusicQuieter) {
    start();
    const float level = music().volume();
    // Two interruptions are tried: one during a fade in (20 frames, 0.33 s) and one during a fade
    // out (3 frames later). Taking the momentary volume as the target in either case would leave
    // the music too quiet.
    audio().TransitionMusicTo("travel", true);
    tw.frames(20);  // the travel track is fading in
    audio().TransitionMusicTo("battle", true);
    tw.frames(3);
    audio().TransitionMusicTo("battle", true);  // and again while that one fades out
    tw.frames(90);
    EXPECT_EQ(music().clip, audio().battleMusic);
    EXPECT_TRUE(music().isPlaying());
    EXPECT_FLOAT_EQ(music().volume(), level);
    EXPECT_TRUE(music().loop);
}

// The fade comes back to the source's level as it was when the transition began, even one set
// after set-up; a level set while a fade runs is the fade's business.
TEST_F(AudioManagerTest, ATransitionRestoresTheLevelTheSourceHadWhenItBegan) {
    start();
    ASSERT_GT(music().volume(), 0.0f);
    // Level 0 matters as well: the clip must still change when there is nothing to fade. The last
    // round leaves the source at 1.0, which is the level the interrupted transitions below must
    // return to.
    for (float level : {0.0f, 0.35f, 1.0f}) {
        SCOPED_TRACE(level);
        music().setVolume(level);
        audio().TransitionMusicTo("travel", true);
        tw.frames(60);
        EXPECT_EQ(music().clip, audio().travelMusic);
        EXPECT_FLOAT_EQ(music().volume(), level);
    }
    audio().TransitionMusicTo("battle", true);
    tw.frames(20);  // fading in
    audio().TransitionMusicTo("victory", false);
    tw.frames(90);
    EXPECT_EQ(music().clip, audio().victoryMusic);
    EXPECT_FLOAT_EQ(music().volume(), 1.0f) << "the interrupted fade's level is not taken for the rest level";
}

TEST_F(AudioManagerTest, FadesGoOnWhileTheGameIsPaused) {
    start();
    // With the time scale at 0 scaled time stands still, so a fade that counted it would never
    // reach the new clip.
    engine::Time::setTimeScale(0.0f);
    audio().TransitionMusicTo("gameover", false);
    tw.frames(60);
    EXPECT_EQ(music().clip, audio().gameoverMusic);
    EXPECT_FLOAT_EQ(music().volume(), 0.8f);
}

TEST_F(AudioManagerTest, UnknownNamesAreHandledAsTheGameExpects) {
    start();
    engine::LogCapture log;
    audio().TransitionMusicTo("disco", true);
    // Half a second is enough for a real transition to have swapped the clip, so the menu track
    // still playing shows that none was begun.
    tw.frames(30);
    EXPECT_TRUE(log.contains(LogLevel::Error, "disco music not found"));
    EXPECT_EQ(music().clip, audio().mainmenuMusic);
    EXPECT_TRUE(music().isPlaying());

    const std::size_t linesBefore = log.lines().size();
    audio().playUiSound("fanfare");
    EXPECT_EQ(log.lines().size(), linesBefore) << "an unknown interface sound is silent and says nothing";
    audio().playUiSound("coin");
    EXPECT_TRUE(audio().ui_sound["coin"]->isPlaying());
}

TEST(MusicTest, KeepsOneEntityAcrossScenes) {
    TestWorld tw;
    ASSERT_TRUE(tw.loadSceneJson(R"({"entities": [{"name": "First", "components": [{"type": "Music"}]}]})"));
    // The entity is found in the persistent scene, not the active one, which is why the next load
    // leaves it alone. The Ref turns empty if the entity is destroyed, so it can be tested safely
    // later.
    engine::Ref<engine::Entity> first(tw.world().persistentScene().findRoot("First"));
    ASSERT_TRUE(first);
    ASSERT_TRUE(tw.loadSceneJson(R"({"entities": [{"name": "Second", "components": [{"type": "Music"}]}]})"));
    // The second entity is removed within this frame, and the instance still points at the first
    // one's component.
    tw.frame();
    EXPECT_EQ(tw.world().activeScene().findRoot("Second"), nullptr);
    EXPECT_TRUE(first);
    EXPECT_EQ(Music::instance.get(), first->getComponent<Music>());
}

}  // namespace
