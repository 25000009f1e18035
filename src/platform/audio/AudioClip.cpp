#include "audio/AudioClip.h"

#include "engine/DataFolder.h"
#include <map>

#include "audio/Synthesizer.h"
#include "engine/Log.h"
#include "engine/Resources.h"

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

std::string cacheKey(const std::string& file, AudioFormat format) {
    return file + "@" + std::to_string(format.frequency) + "x" + std::to_string(format.channels);
}

}  // namespace

AudioClip::AudioClip(std::string path, SynthRecipe recipe, AudioFormat format)
    : path_(std::move(path)),
      recipe_(std::move(recipe)),
      format_(format),
      length_(recipe_.durationSeconds()),
      frames_(Synthesizer::frameCount(recipe_, format_)) {}

const std::vector<std::int16_t>& AudioClip::samples() const {
    if (!rendered_) {
        samples_ = Synthesizer::render(recipe_, format_);
        rendered_ = true;
    }
    return samples_;
}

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
    if (!Resources::readJsonFile(file, doc, error)) {
        Log::error(error);
        return nullptr;
    }
    SynthRecipe recipe;
    if (!SynthRecipe::parse(doc, recipe, error)) {
        Log::error(file + ": " + error);
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(std::string(path), std::move(recipe), s.format);
    if (s.renderOnLoad) clip->samples();
    cache().emplace(key, clip);
    return clip;
}

void AudioClip::clearCache() { cache().clear(); }

void AudioClip::setRenderFormat(AudioFormat format, bool renderOnLoad) { settings() = {format, renderOnLoad}; }

AudioFormat AudioClip::renderFormat() { return settings().format; }

std::string FieldCodec<AudioClipPtr>::read(const nlohmann::json& j, AudioClipPtr& out, LoadContext&) {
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
