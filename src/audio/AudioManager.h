#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/Singleton.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"
#include "platform/engine/Routine.h"

// The game's single persistent sound component: one music track at a time on the source of its
// child "MainMusic", switched by name with a short fade out and in; the interface sounds of its
// children "UIButton", "UIPopup" and "UICoin"; and the music and sound switches, which set the
// mixer's "MusicVolume" and "SfxVolume" and are recorded in the profile.
class AudioManager final : public Singleton<AudioManager> {
    ENGINE_COMPONENT(AudioManager, Singleton<AudioManager>)
public:
    engine::AudioMixerPtr mainAudioMixer;
    float normalMusicVolume = 0.0f;  // dB
    float normalSoundVolume = 0.0f;  // dB
    float muteVolume = engine::AudioMixer::kSilentDb;
    engine::AudioClipPtr mainmenuMusic, travelMusic, battleMusic, victoryMusic, gameoverMusic;
    engine::Ref<engine::AudioSource> AudioSource;
    bool inited = false;
    std::map<std::string, engine::AudioClipPtr> musicName;
    std::map<std::string, engine::Ref<engine::AudioSource>> ui_sound;

    static void reflect(engine::Reflect<AudioManager>& r);

    void FirsttimeInit();
    void SetMusic(bool isEnable);
    void SetSound(bool isEnable);
    void playUiSound(const std::string& name);
    void TransitionMusicTo(const std::string& name, bool loop);

    engine::Routine TransitionMusic(std::string name, bool loop);
    engine::Routine AudioFadeOut(engine::Ref<engine::AudioSource> source, float FadeTime);
    engine::Routine AudioFadeIn(engine::Ref<engine::AudioSource> source, float FadeTime, bool loop);

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    static constexpr float kFadeTime = 0.25f;

    engine::AudioMixer* mixer() const;
    // The level a source plays at when no fade is under way: the music source's level as it was
    // when the running transition began, any other source's current level.
    float restVolume(const engine::AudioSource& source) const;
    bool isLatest(std::uint64_t transition) const { return transition == latestTransition_; }

    engine::ScopedSubscription<> dataReady_;
    float musicRestVolume_ = 1.0f;
    std::uint64_t latestTransition_ = 0;
    std::uint64_t fadingTransition_ = 0;  // the transition a running fade belongs to
    bool fading_ = false;                  // a transition is fading out or in
};

// Keeps one instance of its entity alive across scene loads: a copy brought in by a later scene
// destroys its own entity.
class Music final : public engine::Component {
    ENGINE_COMPONENT(Music, engine::Component)
public:
    static inline engine::Ref<Music> instance;

protected:
    void onCreate() override;
};
