#pragma once

#include <map>

#include "platform/audio/AudioDevice.h"

namespace engine {

// A device that plays nothing but keeps everything a real one would: which voices play, where
// each one is in its clip (advancing with real time unless paused), its gain. Headless runs use
// it, and tests read it to see what would be heard.
class NullAudioDevice final : public AudioDevice {
public:
    struct Voice {
        AudioClipPtr clip;
        bool loop = false;
        bool paused = false;
        float gain = 0.0f;
        double position = 0.0;  // seconds into the clip
        bool done = false;
    };

    explicit NullAudioDevice(AudioFormat format = {}) : format_(format) {}

    std::string_view name() const override { return "null"; }
    AudioFormat format() const override { return format_; }
    bool audible() const override { return false; }
    VoiceId start(const AudioClipPtr& clip, bool loop, float gain) override;
    void stop(VoiceId voice) override;
    void setGain(VoiceId voice, float gain) override;
    void setPaused(VoiceId voice, bool paused) override;
    bool finished(VoiceId voice) const override;
    void advance(double seconds) override;

    // What a test reads: nullptr for a voice that was stopped or has ended.
    const Voice* voice(VoiceId id) const;
    std::size_t playingCount() const;

private:
    AudioFormat format_;
    VoiceId next_ = 1;
    std::map<VoiceId, Voice> voices_;
};

}  // namespace engine
