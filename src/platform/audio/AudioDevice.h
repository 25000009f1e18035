#pragma once

#include <cstdint>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioFormat.h"

namespace engine {

// One playing instance of a clip on a device; 0 is none.
using VoiceId = std::uint32_t;

// Where sound goes: the SDL mixer, or the null device that only keeps the state (headless runs
// and tests). The audio system is the only caller; it decides levels and pauses, the device
// only carries them out. Gains are linear; a device that cannot play above full scale clamps.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    virtual std::string_view name() const = 0;
    virtual AudioFormat format() const = 0;
    // Whether clips should be rendered as soon as they are loaded (someone will hear them).
    virtual bool audible() const = 0;

    // Starts a clip from its beginning; 0 when it cannot be played (the device says why).
    virtual VoiceId start(const AudioClipPtr& clip, bool loop, float gain) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void setGain(VoiceId voice, float gain) = 0;
    virtual void setPaused(VoiceId voice, bool paused) = 0;
    // True once the voice has played to its end (a looping voice never does) or is unknown.
    virtual bool finished(VoiceId voice) const = 0;
    // Once a frame with the real time that passed; the SDL mixer keeps its own clock.
    virtual void advance(double /*seconds*/) {}
    // After each frame, its picture presented (in a window): work that must not delay the first
    // frame may start.
    virtual void frameShown() {}
};

}  // namespace engine
