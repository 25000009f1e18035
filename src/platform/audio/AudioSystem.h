#pragma once

#include <map>
#include <memory>

#include "platform/audio/AudioDevice.h"
#include "platform/engine/Ref.h"
#include "platform/engine/System.h"

namespace engine {

class AudioMixer;
class AudioSource;

// Plays the audio sources' clips on a device. Every frame (lateFrame, after the routines that
// fade volumes) it lets real time pass on the device, drops the voices that have ended and sets
// each voice's level: its source's volume, times the one-shot's scale, times the gains of its
// mixer group chain. Sound runs on real time: a time scale of 0 (the game's pause) keeps the
// menus' music going.
//
// While the app is in the background (window focus lost, minimised, or the system's
// background notice) every voice is held, and it resumes where it was when the app returns.
class AudioSystem final : public System {
public:
    explicit AudioSystem(std::unique_ptr<AudioDevice> device);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The current world's audio system; nullptr when there is none.
    static AudioSystem* find();

    AudioDevice& device() { return *device_; }
    const AudioDevice& device() const { return *device_; }
    bool appPaused() const { return focusLost_ || minimized_ || background_; }

    // For AudioSource: voices belong to a source and end with it.
    VoiceId play(AudioSource& source, const AudioClipPtr& clip, bool loop, float volumeScale, bool oneShot);
    void stop(VoiceId voice);
    void stopAllOf(const AudioSource& source);
    void setPausedBySource(VoiceId voice, bool paused);
    bool isPlaying(VoiceId voice) const;  // started, not stopped, not ended (held or not)
    float effectiveVolume(VoiceId voice) const;
    int oneShotsOf(const AudioSource& source) const;

    void handleEvent(const SDL_Event& event) override;
    void lateFrame(float dt) override;
    void endFrame() override;

private:
    struct Voice {
        Ref<AudioSource> source;
        float scale = 1.0f;
        bool oneShot = false;
        bool pausedBySource = false;
        float gain = 0.0f;
    };

    static float gainOf(const Voice& voice, const AudioMixer& mixer);
    void applyPause(VoiceId id, const Voice& voice);

    std::unique_ptr<AudioDevice> device_;
    std::map<VoiceId, Voice> voices_;
    bool focusLost_ = false;
    bool minimized_ = false;
    bool background_ = false;
};

}  // namespace engine
