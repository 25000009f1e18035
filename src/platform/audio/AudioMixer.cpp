/*
 * Turns a mixer's JSON into a tree of groups and answers how loud each group is. Loading goes
 * through a cache keyed by resolved file, so users of one path share one mixer and a volume set
 * through an exposed parameter reaches them all. Groups sit in a list where a parent comes before
 * its children, and both parent links and parameters are indices into that list. A gain is worked
 * out on request by walking from a group up to the root, so a changed volume needs no further
 * update.
 */
#include "platform/audio/AudioMixer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include "platform/engine/DataFolder.h"
#include <map>
#include <nlohmann/json.hpp>

#include "platform/engine/JsonNumber.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

namespace engine {

namespace {

// Built on first use and shared by the load and clear functions. The mixers in it are live objects
// whose volumes change at run time, not just parsed files.
std::map<std::string, AudioMixerPtr, std::less<>>& cache() {
    static std::map<std::string, AudioMixerPtr, std::less<>> mixers;
    return mixers;
}

// Returns the error text, empty on success. The caller puts the group's position in front of it.
std::string readGroup(const nlohmann::json& j, AudioMixer& out, bool first) {
    if (!j.is_object()) return "expected {\"name\", \"parent\", \"volume\"}";
    for (const auto& [key, value] : j.items())
        if (key != "name" && key != "parent" && key != "volume") return "unknown entry \"" + key + "\"";
    const auto name = j.find("name");
    if (name == j.end() || !name->is_string() || name->get<std::string>().empty()) return "name: expected a name";
    std::string parent;
    if (auto it = j.find("parent"); it != j.end()) {
        if (!it->is_string()) return "parent: expected a group name";
        parent = it->get<std::string>();
    }
    if (first && !parent.empty()) return "the first group is the root and has no parent";
    if (!first && parent.empty()) return "parent: missing (only the first group is the root)";
    // A group without a volume entry plays at 0 dB, which is a gain of 1.
    float volume = 0.0f;
    if (auto it = j.find("volume"); it != j.end()) {
        if (!jsonToFloat(*it, volume)) return "volume: expected decibels";
    }
    std::string error;
    out.addGroup(name->get<std::string>(), parent, volume, error);
    return error;
}

}  // namespace

// NaN is caught first because its comparisons are all false, so std::clamp would hand it back
// unchanged. Here it becomes silence.
float AudioMixer::clampDb(float db) {
    if (std::isnan(db)) return kSilentDb;
    return std::clamp(db, kSilentDb, kLoudestDb);
}

float AudioMixer::dbToGain(float db) {
    const float clamped = clampDb(db);
    // The floor is cut to exact zero, as the formula would still give 0.0001 at -80 dB. Above it,
    // -20 dB gives 0.1, 0 dB gives 1 and +20 dB gives 10.
    if (clamped <= kSilentDb) return 0.0f;
    return std::pow(10.0f, clamped / 20.0f);
}

AudioMixer::AudioMixer(std::string name) : name_(std::move(name)) {}

AudioMixerPtr AudioMixer::makeDefault() {
    auto mixer = std::make_shared<AudioMixer>(std::string(kMainPath));
    std::string error;
    mixer->addGroup("Master", "", 0.0f, error);
    mixer->addGroup("Music", "Master", 0.0f, error);
    mixer->addGroup("Sfx", "Master", 0.0f, error);
    mixer->expose("MusicVolume", "Music", error);
    mixer->expose("SfxVolume", "Sfx", error);
    return mixer;
}

// Groups are added to the mixer as they are read, so a failure leaves it partly filled. The loader
// therefore parses into a fresh object and drops it on error.
bool AudioMixer::fromJson(const nlohmann::json& doc, AudioMixer& out, std::string& error) {
    if (!doc.is_object()) {
        error = "a mixer is one object with \"groups\"";
        return false;
    }
    for (const auto& [key, value] : doc.items())
        if (key != "groups" && key != "exposed") {
            error = "unknown entry \"" + key + "\"";
            return false;
        }
    const auto groups = doc.find("groups");
    if (groups == doc.end() || !groups->is_array() || groups->empty()) {
        error = "groups: expected a list of at least one group";
        return false;
    }
    // List order matters: entry 0 must be the root, and a parent is looked up among the groups
    // already added.
    for (std::size_t i = 0; i < groups->size(); ++i)
        if (std::string e = readGroup((*groups)[i], out, i == 0); !e.empty()) {
            error = fmt::format("groups[{}]: {}", i, e);
            return false;
        }
    if (auto exposed = doc.find("exposed"); exposed != doc.end()) {
        if (!exposed->is_object()) {
            error = "exposed: expected {\"Parameter\": \"Group\", ...}";
            return false;
        }
        for (const auto& [parameter, group] : exposed->items()) {
            std::string e = group.is_string() ? "" : "expected a group name";
            // Reached only with a string value, since get would throw on another type. The exposed
            // entries come after all groups, because each must name an existing one.
            if (e.empty()) out.expose(parameter, group.get<std::string>(), e);
            if (!e.empty()) {
                error = "exposed: \"" + parameter + "\": " + e;
                return false;
            }
        }
    }
    return true;
}

// Looks in the cache, then reads the file, then falls back to the built-in mixer for the main path
// only. Another path that fails gives null and is not cached, so the next call tries its file
// again.
AudioMixerPtr AudioMixer::load(std::string_view path) {
    const std::string file = Resources::resourceFile(path, ".json");
    if (file.empty()) {
        Log::warning("Audio mixer path \"" + std::string(path) + "\" is not a plain relative path");
        return nullptr;
    }
    if (auto it = cache().find(file); it != cache().end()) return it->second;
    const bool isMain = path == kMainPath;
    AudioMixerPtr mixer;
    if (fileExists(file)) {
        nlohmann::json doc;
        std::string error;
        auto loaded = std::make_shared<AudioMixer>(std::string(path));
        if (!Resources::readJsonFile(file, doc, error, FileKind::Settings)) {
            Log::error(error + (isMain ? "; using the built-in mixer" : ""));
        } else if (!fromJson(doc, *loaded, error)) {
            Log::error(file + ": " + error + (isMain ? "; using the built-in mixer" : ""));
        } else {
            mixer = loaded;
        }
    } else if (!isMain) {
        Log::warning("Audio mixer not found: " + std::string(path));
    }
    if (!mixer && isMain) mixer = makeDefault();
    // The main mixer's fallback is kept too, so a broken file is reported once, not every frame.
    if (mixer) cache().emplace(file, mixer);
    return mixer;
}

AudioMixerPtr AudioMixer::main() { return load(kMainPath); }

// Code still holding a mixer keeps its old object alive. The next load reads the file again and
// makes a separate one.
void AudioMixer::clearCache() { cache().clear(); }

bool AudioMixer::setFloat(std::string_view parameter, float db) {
    const Parameter* p = findParameter(parameter);
    if (!p) {
        Log::warning("Audio mixer " + name_ + " has no exposed parameter \"" + std::string(parameter) + "\"");
        return false;
    }
    // Refused here rather than left to the clamp, which would turn NaN into silence. The group
    // keeps its earlier volume.
    if (std::isnan(db)) {
        Log::warning("Audio mixer " + name_ + ": \"" + std::string(parameter) + "\" was given no number");
        return false;
    }
    groups_[p->group].volumeDb = clampDb(db);
    return true;
}

bool AudioMixer::getFloat(std::string_view parameter, float& db) const {
    const Parameter* p = findParameter(parameter);
    if (!p) return false;
    db = groups_[p->group].volumeDb;
    return true;
}

float AudioMixer::groupGain(std::string_view group) const {
    // An unknown name gives -1, which max turns into index 0, the root.
    int index = std::max(0, findGroup(group));
    float gain = 1.0f;
    // Gains multiply up the chain: a group at -20 dB under a root at -20 dB gives 0.1 * 0.1 =
    // 0.01. The walk ends because a parent's index is lower than its child's and the root's is -1.
    // A mixer without groups gives 1.
    for (; index >= 0 && !groups_.empty(); index = groups_[index].parent) gain *= dbToGain(groups_[index].volumeDb);
    return gain;
}

bool AudioMixer::addGroup(std::string name, std::string_view parent, float volumeDb, std::string& error) {
    if (findGroup(name) >= 0) {
        error = "group \"" + name + "\" is listed twice";
        return false;
    }
    const int parentIndex = parent.empty() ? -1 : findGroup(parent);
    // The first test holds the tree to one root: an empty parent is accepted only while the list
    // is empty, and a named one only afterwards. The second rejects a parent not added yet, which
    // also rules out cycles.
    if (parent.empty() != groups_.empty() || (!parent.empty() && parentIndex < 0)) {
        error = parent.empty() ? "group \"" + name + "\" needs a parent"
                               : "parent \"" + std::string(parent) + "\" is not a group listed before \"" + name + "\"";
        return false;
    }
    groups_.push_back({std::move(name), parentIndex, clampDb(volumeDb)});
    return true;
}

// Several parameters may name the same group; they then set and read one shared volume. The stored
// index stays right because groups are only appended.
bool AudioMixer::expose(std::string parameter, std::string_view group, std::string& error) {
    const int index = findGroup(group);
    if (index < 0) {
        error = "no group \"" + std::string(group) + "\"";
        return false;
    }
    if (findParameter(parameter)) {
        error = "\"" + parameter + "\" is exposed twice";
        return false;
    }
    parameters_.push_back({std::move(parameter), index});
    return true;
}

int AudioMixer::findGroup(std::string_view group) const {
    for (std::size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i].name == group) return static_cast<int>(i);
    return -1;
}

const AudioMixer::Parameter* AudioMixer::findParameter(std::string_view parameter) const {
    for (const Parameter& p : parameters_)
        if (p.name == parameter) return &p;
    return nullptr;
}

// An empty result means success. Null in the file clears the field, while a path that loads
// nothing leaves it null and reports an error.
std::string FieldCodec<AudioMixerPtr>::read(JsonView view, AudioMixerPtr& out, LoadContext&) {
    const nlohmann::json& j = view.json();
    if (j.is_null()) {
        out.reset();
        return {};
    }
    if (!j.is_string()) return "expected a resource path of an audio mixer";
    out = AudioMixer::load(j.get<std::string>());
    if (!out) return "no audio mixer at \"" + j.get<std::string>() + "\"";
    return {};
}

}  // namespace engine
