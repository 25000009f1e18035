#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/AudioFormat.h"
#include "audio/SynthRecipe.h"
#include "engine/Reflect.h"

namespace engine {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// A sound: 16-bit PCM made from a synthesiser recipe. "Audio/coin" is the recipe file
// assets/resources/Audio/coin.json (see SynthRecipe for the format).
//
// The PCM is rendered once per clip, when the clip is loaded while a sound device is open, so
// that music starts without a hitch; without one (headless runs, the null back end) it is
// rendered only if someone asks for the samples, since nothing would ever hear them.
class AudioClip final {
public:
    AudioClip(std::string path, SynthRecipe recipe, AudioFormat format);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& path() const { return path_; }
    AudioFormat format() const { return format_; }
    double length() const { return length_; }  // seconds
    std::size_t frameCount() const { return frames_; }
    bool loopable() const { return recipe_.loop; }
    // Interleaved frames in format(); rendered on first use.
    const std::vector<std::int16_t>& samples() const;
    bool rendered() const { return rendered_; }

    // Loads (or finds in the cache) the clip of a resource path, rendered in renderFormat().
    // nullptr when there is no such clip or its recipe is broken, with a line saying why.
    static AudioClipPtr load(std::string_view path);
    static void clearCache();

    // Set by the audio system from its back end.
    static void setRenderFormat(AudioFormat format, bool renderOnLoad);
    static AudioFormat renderFormat();

private:
    std::string path_;
    SynthRecipe recipe_;
    AudioFormat format_;
    double length_;
    std::size_t frames_;
    mutable std::vector<std::int16_t> samples_;
    mutable bool rendered_ = false;
};

// A clip by resource path ("Audio/battle"), or null for none.
template <>
struct FieldCodec<AudioClipPtr> {
    static std::string read(const nlohmann::json& j, AudioClipPtr& out, LoadContext&);
};

}  // namespace engine
