#pragma once

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/engine/Component.h"
#include "platform/engine/Reflect.h"

namespace engine {

// Plays clips from an entity through a group of the main mixer:
//   {"type": "AudioSource", "clip": "Audio/battle", "volume": 0.8, "loop": true,
//    "playOnAwake": true, "outputAudioMixerGroup": "Music"}
// One clip at a time through play(), any number of overlapping one-shots beside it. Every sound
// of a source stops when the source is disabled or destroyed.
class AudioSource final : public Component {
    ENGINE_COMPONENT(AudioSource, Component)
public:
    AudioClipPtr clip;
    bool loop = false;                             // read when play() starts the clip
    bool playOnAwake = false;                      // play the clip whenever the source becomes enabled
    std::string outputAudioMixerGroup = "Master";  // a group of the main mixer

    static void reflect(Reflect<AudioSource>& r) {
        r.field("clip", &AudioSource::clip)
            .field("volume", &AudioSource::volume_)
            .field("loop", &AudioSource::loop)
            .field("playOnAwake", &AudioSource::playOnAwake)
            .field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup)
            .message("Play", &AudioSource::play)
            .message("Stop", &AudioSource::stop);
    }

    // 0..1; values outside are clamped (fades may overshoot and rely on it).
    float volume() const;
    void setVolume(float volume);

    // Starts the clip from the beginning (again, if it was playing).
    void play();
    // Stops the clip and the one-shots.
    void stop();
    void pause();
    void unPause();
    // True from play() until stop() or the end of a clip that does not loop; false while paused.
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Plays a clip once on top of whatever plays, at volume() times volumeScale.
    void playOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
    int oneShotsPlaying() const;
    // The level the clip is heard at now: volume() times the mixer group gains (0 when silent).
    float effectiveVolume() const;
    // The device's voice of the clip (tests look it up on the null device); 0 when none.
    VoiceId voice() const { return voice_; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    bool canPlay(const char* what) const;
    void checkGroup();

    float volume_ = 1.0f;
    VoiceId voice_ = 0;
    bool paused_ = false;
    std::string checkedGroup_;  // the group name already looked up, so a wrong one warns once
};

}  // namespace engine
