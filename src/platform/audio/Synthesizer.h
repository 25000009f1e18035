#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/AudioFormat.h"
#include "platform/audio/SynthRecipe.h"

namespace engine {

// Plays a recipe into PCM. The result is the same on every run (the noise is seeded), so a
// sound is the same sound on every machine.
class Synthesizer final {
public:
    Synthesizer() = delete;

    // Interleaved 16-bit frames, durationSeconds() long at the format's rate. The loudest peak
    // is kept just under full scale, so stacked voices never clip.
    static std::vector<std::int16_t> render(const SynthRecipe& recipe, AudioFormat format);
    static std::size_t frameCount(const SynthRecipe& recipe, AudioFormat format);
};

}  // namespace engine
