/*
 * Keeps a record for each voice started on the device and brings the device in line with it once a
 * frame. A voice enters the map when the device accepts it and leaves when it is stopped, has
 * ended or has lost its source. Levels are recomputed in the late frame from the source and the
 * main mixer, so changes to either are picked up there without a notification. Pausing combines
 * the source's own wish with the state of the app.
 */
#include "platform/audio/AudioSystem.h"

#include <SDL_events.h>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace engine {

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device) : device_(std::move(device)) {
    // Done before a clip can be started through this system, so that clips are rendered in the
    // layout of its device.
    AudioClip::setRenderFormat(device_->format(), device_->audible());
}

AudioSystem::~AudioSystem() {
    for (const auto& [id, voice] : voices_) device_->stop(id);
    // No thread outlives the sound system: what the worker was making is finished first.
    AudioClip::finishBackgroundWork();
}

AudioSystem* AudioSystem::find() { return World::exists() ? World::current().system<AudioSystem>() : nullptr; }

// For example, a source at 0.5 with a scale of 0.8 in a group with gain 0.1 gives 0.04. A source
// that is gone counts as silent.
float AudioSystem::gainOf(const Voice& voice, const AudioMixer& mixer) {
    const AudioSource* source = voice.source.get();
    if (!source) return 0.0f;
    return source->volume() * voice.scale * mixer.groupGain(source->outputAudioMixerGroup);
}

void AudioSystem::applyPause(VoiceId id, const Voice& voice) {
    device_->setPaused(id, voice.pausedBySource || appPaused());
}

VoiceId AudioSystem::play(AudioSource& source, const AudioClipPtr& clip, bool loop, float volumeScale, bool oneShot) {
    Voice voice{Ref<AudioSource>(source), volumeScale, oneShot, false, 0.0f};
    // Computed before the start so that the first samples already have the right level.
    voice.gain = gainOf(voice, *AudioMixer::main());
    const VoiceId id = device_->start(clip, loop, voice.gain);
    if (id == 0) return 0;
    // A sound asked for while the app is away starts held, and is heard when it comes back.
    if (appPaused()) applyPause(id, voice);
    voices_[id] = std::move(voice);
    return id;
}

void AudioSystem::stop(VoiceId voice) {
    // Erasing first makes a repeated or unknown id harmless: the device is told only about voices
    // still in the map.
    if (voices_.erase(voice) > 0) device_->stop(voice);
}

void AudioSystem::stopAllOf(const AudioSource& source) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->second.source.get() == &source) {
            device_->stop(it->first);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
}

void AudioSystem::setPausedBySource(VoiceId voice, bool paused) {
    const auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    // The source's wish is stored apart from the app's state. Unpausing while the app is away
    // leaves the voice held, and a return of the app does not start a voice its source has paused.
    it->second.pausedBySource = paused;
    applyPause(voice, it->second);
}

bool AudioSystem::isPlaying(VoiceId voice) const { return voices_.count(voice) > 0 && !device_->finished(voice); }

float AudioSystem::effectiveVolume(VoiceId voice) const {
    const auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0f : it->second.gain;
}

int AudioSystem::oneShotsOf(const AudioSource& source) const {
    int n = 0;
    // A one-shot that has ended can stay in the map until the next late frame, so the device is
    // asked too.
    for (const auto& [id, voice] : voices_)
        if (voice.oneShot && voice.source.get() == &source && !device_->finished(id)) ++n;
    return n;
}

void AudioSystem::handleEvent(const SDL_Event& event) {
    const bool wasPaused = appPaused();
    if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
                focusLost_ = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                focusLost_ = false;
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                minimized_ = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                minimized_ = false;
                break;
            default:
                break;
        }
    } else if (event.type == SDL_APP_WILLENTERBACKGROUND) {
        background_ = true;
    } else if (event.type == SDL_APP_DIDENTERFOREGROUND) {
        background_ = false;
    }
    // Voices are touched only when the combined state flips. Losing focus, minimising, restoring
    // and regaining focus holds them at the first event and resumes them at the last, because
    // restoring alone leaves focus still lost.
    if (wasPaused != appPaused())
        for (const auto& [id, voice] : voices_) applyPause(id, voice);
}

// After the frame's render: in a window, the frame is on screen.
void AudioSystem::endFrame() { device_->frameShown(); }

void AudioSystem::lateFrame(float) {
    // Time passes on the device first, so voices that end in this frame are dropped in the loop
    // below.
    device_->advance(Time::unscaledDeltaTime());
    const AudioMixerPtr mixer = AudioMixer::main();
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->second.source.empty() || device_->finished(it->first)) {
            device_->stop(it->first);
            it = voices_.erase(it);
            continue;
        }
        const float gain = gainOf(it->second, *mixer);
        // The device hears only of levels that differ from the last one sent.
        if (gain != it->second.gain) {
            it->second.gain = gain;
            device_->setGain(it->first, gain);
        }
        ++it;
    }
}

}  // namespace engine
