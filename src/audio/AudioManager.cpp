#include "audio/AudioManager.h"

#include <algorithm>

#include "data/DataGateway.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

void AudioManager::reflect(engine::Reflect<AudioManager>& r) {
    r.field("mainAudioMixer", &AudioManager::mainAudioMixer)
        .field("normalMusicVolume", &AudioManager::normalMusicVolume)
        .field("normalSoundVolume", &AudioManager::normalSoundVolume)
        .field("muteVolume", &AudioManager::muteVolume)
        .field("mainmenuMusic", &AudioManager::mainmenuMusic)
        .field("travelMusic", &AudioManager::travelMusic)
        .field("battleMusic", &AudioManager::battleMusic)
        .field("victoryMusic", &AudioManager::victoryMusic)
        .field("gameoverMusic", &AudioManager::gameoverMusic);
}

void AudioManager::onCreate() {
    if (!registerSingleton()) return;
    // Created before the saved data in a normal start; one created later (a scene loaded after
    // start-up) sets itself up at once, since the ready event is not raised again.
    if (DataGateway::player) {
        FirsttimeInit();
    } else {
        dataReady_ = DataGateway::DataIsReady.listen([this] { FirsttimeInit(); });
    }
}

void AudioManager::onDestroy() { dataReady_.reset(); }

engine::AudioMixer* AudioManager::mixer() const {
    return mainAudioMixer ? mainAudioMixer.get() : engine::AudioMixer::main().get();
}

void AudioManager::FirsttimeInit() {
    if (inited) return;
    SetMusic(DataGateway::player->getMusicConfig());
    SetSound(DataGateway::player->getSoundConfig());
    musicName = {{"mainmenu", mainmenuMusic},
                 {"travel", travelMusic},
                 {"battle", battleMusic},
                 {"victory", victoryMusic},
                 {"gameover", gameoverMusic}};
    auto sourceOf = [this](const char* child) -> engine::Ref<engine::AudioSource> {
        engine::Entity* e = entity().findChild(child);
        engine::AudioSource* source = e ? e->getComponent<engine::AudioSource>() : nullptr;
        if (!source) engine::Log::error(std::string("The audio manager has no audio source at \"") + child + "\"");
        return source;
    };
    AudioSource = sourceOf("MainMusic");
    if (AudioSource) musicRestVolume_ = AudioSource->volume();
    ui_sound = {{"button", sourceOf("UIButton")}, {"popup", sourceOf("UIPopup")}, {"coin", sourceOf("UICoin")}};
    inited = true;
}

void AudioManager::SetMusic(bool isEnable) {
    if (engine::AudioMixer* m = mixer()) m->setFloat("MusicVolume", isEnable ? normalMusicVolume : muteVolume);
    if (DataGateway::player) DataGateway::player->setMusic(isEnable);
}

void AudioManager::SetSound(bool isEnable) {
    if (engine::AudioMixer* m = mixer()) m->setFloat("SfxVolume", isEnable ? normalSoundVolume : muteVolume);
    if (DataGateway::player) DataGateway::player->setSound(isEnable);
}

void AudioManager::playUiSound(const std::string& name) {
    auto it = ui_sound.find(name);
    if (it == ui_sound.end() || !it->second) return;
    it->second->stop();
    it->second->play();
}

void AudioManager::TransitionMusicTo(const std::string& name, bool loop) { startRoutine(TransitionMusic(name, loop)); }

float AudioManager::restVolume(const engine::AudioSource& source) const {
    return &source == AudioSource.get() ? musicRestVolume_ : source.volume();
}

// A transition asked for while another is still fading takes over: the older one stops touching
// the source, and every fade aims at the source's resting level rather than at whatever level the
// interrupted fade had reached, so the music never ends up quieter than it should be.
engine::Routine AudioManager::TransitionMusic(std::string name, bool loop) {
    auto track = musicName.find(name);
    if (track == musicName.end()) {
        engine::Log::error(name + " music not found");
        co_return;
    }
    // A fade ends on the level the source had when it began: a volume set since the last
    // transition (the music turned down to 0) is the level to come back to. While an earlier fade
    // is still under way its level is the one it started from, not wherever it has got to.
    if (!fading_ && AudioSource) musicRestVolume_ = AudioSource->volume();
    fading_ = true;
    const std::uint64_t transition = ++latestTransition_;
    fadingTransition_ = transition;
    co_await engine::waitFor(AudioFadeOut(AudioSource, kFadeTime));
    if (!isLatest(transition) || !AudioSource) co_return;
    AudioSource->clip = track->second;
    startRoutine(AudioFadeIn(AudioSource, kFadeTime, loop));
}

// Fades run on real time, so a track still changes while the game is paused behind a menu.
engine::Routine AudioManager::AudioFadeOut(engine::Ref<engine::AudioSource> source, float FadeTime) {
    if (!source) co_return;
    const std::uint64_t transition = fadingTransition_;
    const float startVolume = restVolume(*source);
    const float step = std::max(startVolume, source->volume());
    while (source && source->volume() > 0.0f) {
        if (transition != latestTransition_) co_return;
        source->setVolume(source->volume() - step * engine::Time::unscaledDeltaTime() / FadeTime);
        co_await engine::nextFrame();
    }
    if (!source) co_return;
    source->stop();
    source->setVolume(startVolume);
}

engine::Routine AudioManager::AudioFadeIn(engine::Ref<engine::AudioSource> source, float FadeTime, bool loop) {
    if (!source) co_return;
    const std::uint64_t transition = fadingTransition_;
    // The loop flag goes on before the track starts: the sound device reads it when play begins.
    source->loop = loop;
    source->play();
    const float startVolume = restVolume(*source);
    source->setVolume(0.0f);
    while (source && source->volume() < startVolume) {
        if (transition != latestTransition_) co_return;
        source->setVolume(source->volume() + startVolume * engine::Time::unscaledDeltaTime() / FadeTime);
        co_await engine::nextFrame();
    }
    if (!source) co_return;
    source->setVolume(startVolume);
    if (transition == latestTransition_) fading_ = false;
}

void Music::onCreate() {
    if (instance && instance.get() != this) {
        entity().destroy();
        return;
    }
    instance = this;
    entity().markPersistent();
}
