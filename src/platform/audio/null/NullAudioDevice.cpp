/*
 * Keeps a table of started voices and moves each one's position by the seconds given to advance,
 * so the queries answer from this bookkeeping alone; a voice that ends stays in the table, marked
 * done, until stop erases it.
 */
#include "platform/audio/null/NullAudioDevice.h"

#include <cmath>

namespace engine {

VoiceId NullAudioDevice::start(const AudioClipPtr& clip, bool loop, float gain) {
    if (!clip) return 0;
    const VoiceId id = next_++;
    voices_[id] = Voice{clip, loop, false, gain, 0.0, false};
    return id;
}

void NullAudioDevice::stop(VoiceId voice) { voices_.erase(voice); }

void NullAudioDevice::setGain(VoiceId voice, float gain) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.gain = gain;
}

void NullAudioDevice::setPaused(VoiceId voice, bool paused) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = paused;
}

bool NullAudioDevice::finished(VoiceId voice) const {
    const auto it = voices_.find(voice);
    return it == voices_.end() || it->second.done;
}

void NullAudioDevice::advance(double seconds) {
    for (auto& [id, v] : voices_) {
        if (v.paused || v.done) continue;
        v.position += seconds;
        const double length = v.clip->length();
        if (v.position < length) continue;
        // The remainder keeps the overshoot: a 2 s loop at 1.9 s advanced by 0.5 s lands at 0.4 s.
        // A looped clip of zero length ends instead, as fmod by zero gives NaN.
        if (v.loop && length > 0.0) {
            v.position = std::fmod(v.position, length);
        } else {
            v.position = length;
            v.done = true;
        }
    }
}

const NullAudioDevice::Voice* NullAudioDevice::voice(VoiceId id) const {
    const auto it = voices_.find(id);
    return it == voices_.end() || it->second.done ? nullptr : &it->second;
}

std::size_t NullAudioDevice::playingCount() const {
    std::size_t n = 0;
    for (const auto& [id, v] : voices_) n += v.done ? 0 : 1;
    return n;
}

}  // namespace engine
