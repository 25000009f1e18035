#pragma once

#include <functional>
#include <future>
#include <map>
#include <memory>

#include "platform/audio/AudioDevice.h"

namespace engine {

// A sound device opened on a worker thread, so that the first frame never waits for the sound
// system (a sound server to connect to, drivers tried one after another: tens of milliseconds
// on a desktop, more where there is no sound card). The opening starts at once, or, asked to
// wait for the first frame, once that frame is on screen (frameShown): beside the first frame
// the worker's loading of SDL_mixer and its libraries (mapping them, under the loader's lock)
// slowed the frame's own first use of the GL driver's code. Until the device is open it keeps the voices
// asked for, with the gains and pauses set meanwhile, and hands them over once it is: music and
// loops start however late, a one-shot sound asked for more than kLatestOneShot before is
// skipped, as a sound whose clip is not made yet is. The device's format must be known before
// (clips are made in it meanwhile).
class OpeningAudioDevice final : public AudioDevice {
public:
    using Opener = std::function<std::unique_ptr<AudioDevice>()>;
    static constexpr double kLatestOneShot = 0.25;
    enum class Start { Now, AfterFirstFrame };

    // Starts opening at once or after the first frame. Where the opener returns nullptr,
    // `fallback` (if any) is asked on the thread that takes the device over, for what must not
    // run beside that thread (SDL's hints are not made to change while another thread reads
    // them). No device at all leaves the game silent.
    OpeningAudioDevice(AudioFormat format, Opener opener, Opener fallback = {}, Start start = Start::Now);
    ~OpeningAudioDevice() override;  // waits for the opening to end
    OpeningAudioDevice(const OpeningAudioDevice&) = delete;
    OpeningAudioDevice& operator=(const OpeningAudioDevice&) = delete;

    std::string_view name() const override;
    AudioFormat format() const override { return format_; }
    bool audible() const override { return !opened_ || (device_ && device_->audible()); }
    VoiceId start(const AudioClipPtr& clip, bool loop, float gain) override;
    void stop(VoiceId voice) override;
    void setGain(VoiceId voice, float gain) override;
    void setPaused(VoiceId voice, bool paused) override;
    bool finished(VoiceId voice) const override;
    // Takes the device over once it is open (never waits for it), then lets it advance.
    void advance(double seconds) override;
    void frameShown() override { beginOpening(); }

    bool open() const { return device_ != nullptr; }
    // Waits for the opening (beginning it if it has not) and takes the device over (tests, and a
    // caller that must know).
    void waitUntilOpen();

private:
    struct Pending {
        AudioClipPtr clip;
        bool loop = false;
        float gain = 1.0f;
        bool paused = false;
        double waited = 0.0;
    };

    void beginOpening();
    void adopt(std::unique_ptr<AudioDevice> device);
    const VoiceId* deviceVoice(VoiceId voice) const;

    AudioFormat format_;
    Opener opener_;  // until the opening begins
    Opener fallback_;
    std::future<std::unique_ptr<AudioDevice>> opening_;
    bool opened_ = false;                  // the opening has ended, device or not
    std::unique_ptr<AudioDevice> device_;  // touched by this thread only, once adopted
    VoiceId next_ = 1;
    std::map<VoiceId, Pending> pending_;
    std::map<VoiceId, VoiceId> voices_;  // ours -> the device's
};

}  // namespace engine
