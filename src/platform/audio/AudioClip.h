#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioFormat.h"
#include "platform/audio/SynthRecipe.h"
#include "platform/engine/Reflect.h"

namespace engine {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// A sound: 16-bit PCM made from a synthesiser recipe. "Audio/coin" is the recipe file
// assets/resources/Audio/coin.json (see SynthRecipe for the format).
//
// The PCM is made when the clip is first played, on a worker thread, so that neither loading a
// scene nor the first frame waits for the synthesiser, and only clips that play are held in
// memory. The worker first looks in the per-user cache folder for the PCM of the same recipe
// (by a hash of recipe and sound layout) and writes it there after rendering, so a second run
// reads instead of synthesising. A device asked to play a clip not ready yet starts it as soon
// as it is (see readySamples).
class AudioClip final : public std::enable_shared_from_this<AudioClip> {
public:
    AudioClip(std::string path, SynthRecipe recipe, AudioFormat format);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& path() const { return path_; }
    AudioFormat format() const { return format_; }
    double length() const { return length_; }  // seconds
    std::size_t frameCount() const { return frames_; }
    bool loopable() const { return recipe_.loop; }
    // Interleaved frames in format(); rendered now if they are not yet (waits for the worker
    // when it is rendering them).
    const std::vector<std::int16_t>& samples() const;
    // The samples when they are ready; otherwise nullptr, and they are made on the worker (or
    // read from the cache folder) for a later call. Never waits.
    const std::vector<std::int16_t>* readySamples() const;
    bool rendered() const { return ready_.load(std::memory_order_acquire); }
    // Identifies the recipe and layout for the cache folder; 0: not cached.
    std::uint64_t recipeHash() const { return recipeHash_; }

    // Loads (or finds in the cache) the clip of a resource path, rendered in renderFormat().
    // nullptr when there is no such clip or its recipe is broken, with a line saying why.
    static AudioClipPtr load(std::string_view path);
    static void clearCache();

    // Set by the audio system from its back end.
    static void setRenderFormat(AudioFormat format, bool renderOnLoad);
    static AudioFormat renderFormat();
    // Where rendered PCM is kept between runs: by default "hookbridge/sounds" in $XDG_CACHE_HOME,
    // else in ~/.cache; "" keeps nothing. Tests set a temporary folder.
    static void setCacheFolder(std::string folder);
    static std::string cacheFolder();
    // Waits until the worker has made every clip asked for, and ends it (the audio system's
    // shutdown; it starts again when asked for more).
    static void finishBackgroundWork();

private:
    std::string path_;
    SynthRecipe recipe_;
    AudioFormat format_;
    double length_;
    std::size_t frames_;
    std::uint64_t recipeHash_ = 0;
    mutable std::mutex renderMutex_;  // held while the samples are made, by whichever thread
    mutable std::vector<std::int16_t> samples_;  // written once, before ready_
    mutable std::atomic<bool> ready_{false};
    mutable std::atomic<bool> queued_{false};
};

// A clip by resource path ("Audio/battle"), or null for none.
template <>
struct FieldCodec<AudioClipPtr> {
    static std::string read(JsonView j, AudioClipPtr& out, LoadContext&);
};

}  // namespace engine
