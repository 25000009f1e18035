/*
 * Turns a source's settings and calls into voices of the current world's AudioSystem, which is
 * looked up on each call because there may be none. voice_ holds the clip started by play(); the
 * ids of one-shots are not kept, so stop() reaches them through stopAllOf(). Enabling the source
 * may start its clip, and disabling it goes through stop().
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Entity.h"
#include "platform/engine/Log.h"

namespace engine {

// Clamped on reading too, because reflection writes volume_ directly and bypasses setVolume(). NaN
// is tested first, since std::clamp does not turn it into a number.
float AudioSource::volume() const { return std::isnan(volume_) ? 0.0f : std::clamp(volume_, 0.0f, 1.0f); }

void AudioSource::setVolume(float volume) { volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

bool AudioSource::canPlay(const char* what) const {
    if (!isActiveAndEnabled()) {
        Log::warning("AudioSource on " + entity().path() + " is disabled and cannot " + what);
        return false;
    }
    return AudioSystem::find() != nullptr;
}

void AudioSource::checkGroup() {
    if (checkedGroup_ == outputAudioMixerGroup) return;
    checkedGroup_ = outputAudioMixerGroup;
    if (!AudioMixer::main()->hasGroup(outputAudioMixerGroup))
        Log::warning("AudioSource on " + entity().path() + ": the mixer has no group \"" + outputAudioMixerGroup +
                     "\"; playing through the master group");
}

void AudioSource::play() {
    if (!canPlay("play")) return;
    if (!clip) {
        Log::warning("AudioSource on " + entity().path() + " has no clip to play");
        return;
    }
    AudioSystem& audio = *AudioSystem::find();
    // Must come before voice_ is overwritten, or the old clip would play on beside the new one.
    // One-shots are left alone.
    if (voice_) audio.stop(voice_);
    checkGroup();
    voice_ = audio.play(*this, clip, loop, 1.0f, false);
    paused_ = false;
}

void AudioSource::stop() {
    if (AudioSystem* audio = AudioSystem::find()) audio->stopAllOf(*this);
    voice_ = 0;
    paused_ = false;
}

void AudioSource::pause() {
    AudioSystem* audio = AudioSystem::find();
    // The system still counts a held voice as playing, hence the separate test of paused_.
    if (!audio || !audio->isPlaying(voice_) || paused_) return;
    audio->setPausedBySource(voice_, true);
    paused_ = true;
}

void AudioSource::unPause() {
    AudioSystem* audio = AudioSystem::find();
    if (!audio || !paused_) return;
    audio->setPausedBySource(voice_, false);
    paused_ = false;
}

bool AudioSource::isPlaying() const {
    const AudioSystem* audio = AudioSystem::find();
    return audio && voice_ && !paused_ && audio->isPlaying(voice_);
}

void AudioSource::playOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!canPlay("play a one-shot")) return;
    if (!oneShot) {
        Log::warning("AudioSource on " + entity().path() + " was given no clip to play once");
        return;
    }
    checkGroup();
    // The scale has no upper limit: volume 0.4 with scale 2 gives 0.8 before the group gain.
    // voice_ is not touched, so the main clip goes on.
    AudioSystem::find()->play(*this, oneShot, false, std::isnan(volumeScale) ? 0.0f : std::max(0.0f, volumeScale),
                              true);
}

int AudioSource::oneShotsPlaying() const {
    const AudioSystem* audio = AudioSystem::find();
    return audio ? audio->oneShotsOf(*this) : 0;
}

float AudioSource::effectiveVolume() const {
    const AudioSystem* audio = AudioSystem::find();
    // The system keeps a gain for a held voice, so isPlaying() is what makes a paused clip report
    // 0.
    return audio && isPlaying() ? audio->effectiveVolume(voice_) : 0.0f;
}

void AudioSource::onEnable() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() { stop(); }

}  // namespace engine
