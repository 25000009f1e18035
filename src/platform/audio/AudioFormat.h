#pragma once

namespace engine {

// The PCM layout clips are rendered in: signed 16-bit samples, interleaved by channel. Both back
// ends open at this layout (the SDL device lets SDL convert for the hardware), so a rendered clip
// can be handed to the mixer as it is.
struct AudioFormat {
    int frequency = 44100;  // frames per second
    int channels = 2;       // 1 mono, 2 stereo

    bool operator==(const AudioFormat&) const = default;
};

}  // namespace engine
