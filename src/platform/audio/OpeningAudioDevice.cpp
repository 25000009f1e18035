/*
 * Stands in for a device while a worker opens it. The future carries the finished device across,
 * and the advance or wait call takes it over on the calling thread. Callers get ids numbered here,
 * so an id handed out before the opening stays good afterwards: it moves from the pending map to
 * the map of device voices.
 */
#include "platform/audio/OpeningAudioDevice.h"

#include <chrono>

namespace engine {

OpeningAudioDevice::OpeningAudioDevice(AudioFormat format, Opener opener, Opener fallback, Start start)
    : format_(format), opener_(std::move(opener)), fallback_(std::move(fallback)) {
    if (start == Start::Now) beginOpening();
}

void OpeningAudioDevice::beginOpening() {
    // An empty opener marks the opening as begun, so frameShown may call this after each frame.
    if (!opener_) return;  // begun already
    // The async policy forces a real thread. A deferred task would never report ready to the poll
    // in advance.
    opening_ = std::async(std::launch::async, std::move(opener_));
    opener_ = nullptr;
}

OpeningAudioDevice::~OpeningAudioDevice() {
    // The device must not be left half made on its thread: wait, then close it here.
    if (opening_.valid()) opening_.wait();
}

std::string_view OpeningAudioDevice::name() const {
    if (device_) return device_->name();
    return opened_ ? "none" : "opening";
}

void OpeningAudioDevice::waitUntilOpen() {
    beginOpening();
    // Taking the result leaves the future invalid, so a second call does nothing.
    if (opening_.valid()) adopt(opening_.get());
}

void OpeningAudioDevice::adopt(std::unique_ptr<AudioDevice> device) {
    opened_ = true;
    if (!device && fallback_) device = fallback_();
    device_ = std::move(device);
    std::map<VoiceId, Pending> pending = std::move(pending_);
    pending_.clear();
    if (!device_) return;  // silent: every voice asked for has ended
    for (auto& [id, p] : pending) {
        // A one-shot that waited 0.3 seconds is skipped, while a loop starts regardless. A skipped
        // id is in neither map and so reads as finished.
        if (!p.loop && p.waited > kLatestOneShot) continue;  // too late to be the sound of anything
        const VoiceId voice = device_->start(p.clip, p.loop, p.gain);
        if (voice == 0) continue;
        if (p.paused) device_->setPaused(voice, true);
        voices_[id] = voice;
    }
}

const VoiceId* OpeningAudioDevice::deviceVoice(VoiceId voice) const {
    const auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

VoiceId OpeningAudioDevice::start(const AudioClipPtr& clip, bool loop, float gain) {
    if (!clip) return 0;
    if (!opened_) {
        const VoiceId id = next_++;
        pending_[id] = Pending{clip, loop, gain, false, 0.0};
        return id;
    }
    if (!device_) return 0;
    const VoiceId voice = device_->start(clip, loop, gain);
    if (voice == 0) return 0;
    // An id is used up only once the device has accepted the clip.
    const VoiceId id = next_++;
    voices_[id] = voice;
    return id;
}

void OpeningAudioDevice::stop(VoiceId voice) {
    if (pending_.erase(voice)) return;
    if (const VoiceId* v = deviceVoice(voice)) {
        device_->stop(*v);
        voices_.erase(voice);
    }
}

void OpeningAudioDevice::setGain(VoiceId voice, float gain) {
    if (const auto p = pending_.find(voice); p != pending_.end()) p->second.gain = gain;
    if (const VoiceId* v = deviceVoice(voice)) device_->setGain(*v, gain);
}

void OpeningAudioDevice::setPaused(VoiceId voice, bool paused) {
    if (const auto p = pending_.find(voice); p != pending_.end()) p->second.paused = paused;
    if (const VoiceId* v = deviceVoice(voice)) device_->setPaused(*v, paused);
}

bool OpeningAudioDevice::finished(VoiceId voice) const {
    // Reporting a waiting voice as finished would make the audio system drop it before the device
    // opens.
    if (pending_.count(voice)) return false;
    const VoiceId* v = deviceVoice(voice);
    return !v || device_->finished(*v);
}

void OpeningAudioDevice::advance(double seconds) {
    if (!opened_) {
        // Waiting counts from the request, even before the opening has begun.
        for (auto& [id, p] : pending_) p.waited += seconds;
        if (!opening_.valid()) return;  // not begun yet
        // A zero timeout only polls, so the frame is not held up.
        if (opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        adopt(opening_.get());
    }
    if (device_) device_->advance(seconds);
}

}  // namespace engine
