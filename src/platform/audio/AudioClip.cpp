#include "platform/audio/AudioClip.h"

#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/engine/DataFolder.h"

#include "platform/audio/SoundCacheFile.h"
#include "platform/audio/Synthesizer.h"
#include "platform/engine/FileRead.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

namespace engine {

namespace {

struct RenderSettings {
    AudioFormat format;
    bool renderOnLoad = false;
};

RenderSettings& settings() {
    static RenderSettings s;
    return s;
}

// By file and format: another assets folder or another device layout is another clip.
std::map<std::string, AudioClipPtr, std::less<>>& cache() {
    static std::map<std::string, AudioClipPtr, std::less<>> clips;
    return clips;
}

// "coin.json" at 44100 Hz in stereo becomes "coin.json@44100x2".
std::string cacheKey(const std::string& file, AudioFormat format) {
    return file + "@" + std::to_string(format.frequency) + "x" + std::to_string(format.channels);
}

// The synthesiser's version is part of the hash too, so that a new version writes new files
// beside the old ones' names rather than over them while an older build still runs.
std::string synthVersion() { return "synth-" + std::to_string(SoundCacheFile::kSynthesizerVersion); }

// Cached files are named by this value, so changing the arithmetic orphans every file already
// written. Bytes are taken as unsigned, so those above 127 are not sign-extended, and the product
// wraps modulo 2^64.
std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t h = 1469598103934665603ull;
    for (const unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h | 1u;  // never 0, which means "not cached"
}

// Only absolute folders count: an empty or relative variable falls through to the next choice, and
// with neither usable the result is "", which turns the disk cache off.
std::string defaultCacheFolder() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/hookbridge/sounds";
    if (const char* home = std::getenv("HOME"); home && *home == '/') return std::string(home) + "/.cache/hookbridge/sounds";
    return {};
}

std::mutex& cacheFolderMutex() {
    static std::mutex m;
    return m;
}

// The environment is read once, on first use. Callers hold cacheFolderMutex() while they use the
// reference, because the worker reads the folder while another thread may be setting it.
std::string& cacheFolderSetting() {
    static std::string folder = defaultCacheFolder();
    return folder;
}

// Hash 255 gives "00000000000000ff.pcm". An empty result means no caching, and readCached() and
// writeCached() both accept it as such.
std::string cachedFileOf(std::uint64_t hash) {
    std::lock_guard<std::mutex> lock(cacheFolderMutex());
    if (cacheFolderSetting().empty() || hash == 0) return {};
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.pcm", static_cast<unsigned long long>(hash));
    return cacheFolderSetting() + "/" + name;
}

// The PCM of a recipe as a previous run left it; false when there is none, or when the file
// there does not prove to be this recipe's (see SoundCacheFile), which the log says once: the
// clip is then made again and the file replaced.
bool readCached(const std::string& file, const std::string& clipPath, std::uint64_t recipeHash, std::size_t sampleCount,
                std::vector<std::int16_t>& out) {
    if (file.empty()) return false;
    std::string bytes;
    const FileRead read = readFileUpTo(file, SoundCacheFile::fileSize(sampleCount), "the cache file of this sound", bytes);
    if (read.status == ReadStatus::Missing) return false;
    std::string problem = read.problem;
    if (read.ok()) problem = SoundCacheFile::decode(bytes, recipeHash, sampleCount, out);
    if (problem.empty()) return true;
    Log::warning("Sound cache file " + file + " of " + clipPath + " cannot be used (" + problem +
                 "); the sound is made again from its recipe");
    return false;
}

// Through the saves' atomic write (a temporary of its own, never through a planted link, flushed
// before the rename), so a reader never sees half a file. The temporary's name carries the
// process id: two runs sharing the cache folder must not write into one temporary. A cache that
// cannot be written only costs the next run the synthesis.
void writeCached(const std::string& file, std::uint64_t recipeHash, const std::vector<std::int16_t>& samples) {
    if (file.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    writeFileAtomically(file, SoundCacheFile::encode(recipeHash, samples), ".tmp" + std::to_string(::getpid()));
}

// One thread that makes the clips asked for, in the order asked. It holds each clip until it is
// made, so a clip dropped meanwhile by everyone else is still finished safely.
class ClipWorker final {
public:
    static ClipWorker& instance() {
        static ClipWorker worker;
        return worker;
    }
    ~ClipWorker() { finish(); }

    // Starts the thread on first use and again after finish(), whose join leaves thread_ not
    // joinable. The new thread cannot touch the queue until this lock is released.
    void enqueue(std::shared_ptr<const AudioClip> clip) {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(clip));
        if (!thread_.joinable()) {
            stopping_ = false;
            thread_ = std::thread([this] { run(); });
        }
        wake_.notify_one();
    }

    // Makes what was asked for, then ends the thread.
    void finish() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!thread_.joinable()) return;
            // Set under the lock, so the worker cannot check the condition, miss the change and
            // then sleep through the notification.
            stopping_ = true;
        }
        wake_.notify_one();
        // Joined without the lock, since run() needs mutex_ to empty the queue.
        thread_.join();
    }

private:
    void run() {
        for (;;) {
            std::shared_ptr<const AudioClip> clip;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (queue_.empty()) return;  // stopping, and nothing left
                clip = std::move(queue_.front());
                queue_.pop_front();
            }
            // Called for its effect on the clip, and outside the lock so that enqueue() does not
            // wait for a synthesis.
            clip->samples();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<const AudioClip>> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace

// Members are initialised in declaration order, so recipe_ and format_ must stay declared ahead of
// length_ and frames_, which read them; the recipe parameter is already moved from by then.
AudioClip::AudioClip(std::string path, SynthRecipe recipe, AudioFormat format)
    : path_(std::move(path)),
      recipe_(std::move(recipe)),
      format_(format),
      length_(recipe_.durationSeconds()),
      frames_(Synthesizer::frameCount(recipe_, format_)) {}

const std::vector<std::int16_t>& AudioClip::samples() const {
    if (ready_.load(std::memory_order_acquire)) return samples_;
    std::lock_guard<std::mutex> lock(renderMutex_);
    if (!ready_.load(std::memory_order_relaxed)) {
        const std::string file = cachedFileOf(recipeHash_);
        if (!readCached(file, path_, recipeHash_, frames_ * static_cast<std::size_t>(format_.channels), samples_)) {
            samples_ = Synthesizer::render(recipe_, format_);
            writeCached(file, recipeHash_, samples_);
        }
        ready_.store(true, std::memory_order_release);
    }
    return samples_;
}

const std::vector<std::int16_t>* AudioClip::readySamples() const {
    if (ready_.load(std::memory_order_acquire)) return &samples_;
#ifdef __EMSCRIPTEN__
    return &samples();  // no threads in the browser build: made now
#endif
    if (queued_.exchange(true)) return nullptr;
    if (std::shared_ptr<const AudioClip> self = weak_from_this().lock()) {
        ClipWorker::instance().enqueue(std::move(self));
        return nullptr;
    }
    return &samples();  // a clip nobody shares cannot wait for the worker: made now
}

void AudioClip::setCacheFolder(std::string folder) {
    std::lock_guard<std::mutex> lock(cacheFolderMutex());
    cacheFolderSetting() = std::move(folder);
}

std::string AudioClip::cacheFolder() {
    std::lock_guard<std::mutex> lock(cacheFolderMutex());
    return cacheFolderSetting();
}

void AudioClip::finishBackgroundWork() { ClipWorker::instance().finish(); }

AudioClipPtr AudioClip::load(std::string_view path) {
    const std::string file = Resources::resourceFile(path, ".json");
    if (file.empty()) {
        Log::warning("Audio clip path \"" + std::string(path) + "\" is not a plain relative path");
        return nullptr;
    }
    const RenderSettings& s = settings();
    const std::string key = cacheKey(file, s.format);
    if (auto it = cache().find(key); it != cache().end()) return it->second;
    if (!fileExists(file)) {
        Log::warning("Audio clip not found: " + std::string(path) + " (no " + file + ")");
        return nullptr;
    }
    nlohmann::json doc;
    std::string error;
    if (!Resources::readJsonFile(file, doc, error, FileKind::Settings)) {
        Log::error(error);
        return nullptr;
    }
    SynthRecipe recipe;
    if (!SynthRecipe::parse(doc, recipe, error)) {
        Log::error(file + ": " + error);
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(std::string(path), std::move(recipe), s.format);
    // Rendered when first played, not now: loading waits for nothing and holds no PCM.
    clip->recipeHash_ = fnv1a(synthVersion() + "|" + std::to_string(s.format.frequency) + "x" +
                              std::to_string(s.format.channels) + "|" + doc.dump());
    cache().emplace(key, clip);
    return clip;
}

// Clips still held elsewhere live on; the next load() of the same path makes a separate object.
void AudioClip::clearCache() { cache().clear(); }

void AudioClip::setRenderFormat(AudioFormat format, bool renderOnLoad) { settings() = {format, renderOnLoad}; }

AudioFormat AudioClip::renderFormat() { return settings().format; }

std::string FieldCodec<AudioClipPtr>::read(JsonView view, AudioClipPtr& out, LoadContext&) {
    const nlohmann::json& j = view.json();
    if (j.is_null()) {
        out.reset();
        return {};
    }
    if (!j.is_string()) return "expected a resource path of an audio clip";
    out = AudioClip::load(j.get<std::string>());
    if (!out) return "no audio clip at \"" + j.get<std::string>() + "\"";
    return {};
}

}  // namespace engine
