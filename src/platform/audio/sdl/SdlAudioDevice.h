#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"

struct Mix_Chunk;

namespace engine {

// Sound through SDL_mixer. Every clip, music included, is a chunk played on a channel of its
// own, so that every level goes through the same per-channel volume (Mix_Volume) and the same
// mixer groups; SDL_mixer's separate music stream, with its one global volume, is not used.
// A looping track is a chunk repeated without a gap. Channels are allocated as voices need them.
class SdlAudioDevice final : public AudioDevice {
public:
    // Opens the default sound device. Where there is none (no sound card, or SDL picked a
    // driver that fails) it opens SDL's "dummy" driver instead, which plays to nowhere, with a
    // warning. nullptr when not even that works; `problem` says why.
    static std::unique_ptr<SdlAudioDevice> open(std::string& problem);
    // The default sound device only: nullptr where there is none, `problem` says why. Safe on a
    // worker thread (it sets no SDL hint).
    static std::unique_ptr<SdlAudioDevice> openDefault(std::string& problem);
    // SDL's "dummy" driver, after openDefault failed for `firstProblem`, with the warning. It
    // sets SDL's driver hint, so it belongs on the thread that uses SDL.
    static std::unique_ptr<SdlAudioDevice> openDummy(const std::string& firstProblem, std::string& problem);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    std::string_view name() const override { return driver_; }
    AudioFormat format() const override { return format_; }
    bool audible() const override { return true; }
    VoiceId start(const AudioClipPtr& clip, bool loop, float gain) override;
    void stop(VoiceId voice) override;
    void setGain(VoiceId voice, float gain) override;
    void setPaused(VoiceId voice, bool paused) override;
    bool finished(VoiceId voice) const override;
    // Starts the voices whose clips became ready since the last frame.
    void advance(double seconds) override;
    // Voices asked for whose clips are still being made (for tests).
    std::size_t waitingCount() const { return waiting_.size(); }

    int channelCount() const { return static_cast<int>(channels_.size()); }
    // The mixer channel a voice plays on, -1 when none or not yet (for tests and debugging).
    int channelOf(VoiceId voice) const {
        const Voice* v = find(voice);
        return v ? v->channel : -1;
    }

private:
    // The device over the mixer just opened.
    static std::unique_ptr<SdlAudioDevice> opened();
    struct Chunk {
        AudioClipPtr clip;  // owns the samples the chunk points into
        Mix_Chunk* chunk = nullptr;
    };
    struct Voice {
        int channel = -1;
        bool paused = false;
    };
    // A voice whose clip is not ready: it starts when the clip is, keeping what was set meanwhile.
    // A one-shot sound that would start later than kLatestOneShot after it was asked for is
    // skipped instead; music and loops start however late.
    struct Waiting {
        AudioClipPtr clip;
        bool loop = false;
        float gain = 1.0f;
        bool paused = false;
        double waited = 0.0;
    };
    static constexpr double kLatestOneShot = 0.25;

    bool play(VoiceId id, const AudioClipPtr& clip, bool loop, float gain);

    SdlAudioDevice(std::string driver, AudioFormat format);
    Mix_Chunk* chunkFor(const AudioClipPtr& clip);
    int freeChannel();
    const Voice* find(VoiceId voice) const;

    std::string driver_;
    AudioFormat format_;
    VoiceId next_ = 1;
    std::vector<VoiceId> channels_;  // channel index -> the voice on it, 0 when free
    std::map<VoiceId, Voice> voices_;
    std::map<VoiceId, Waiting> waiting_;
    std::map<const AudioClip*, Chunk> chunks_;
};

}  // namespace engine
