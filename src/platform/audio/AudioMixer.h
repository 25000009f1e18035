#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Reflect.h"

namespace engine {

class AudioMixer;
using AudioMixerPtr = std::shared_ptr<AudioMixer>;

// Groups that sounds play through, each with a volume in decibels and a parent, and named
// parameters exposed to code that set a group's volume. A playing sound's level is its source's
// volume times the gain of its group and of every group above it.
//
// The game has one mixer, "Audio/MainMixer" (assets/resources/Audio/MainMixer.json); when that
// file is missing the built-in one stands in: Master, Music -> Master, Sfx -> Master, with
// "MusicVolume" and "SfxVolume" exposed. The file reads:
//   {"groups": [{"name": "Master", "volume": 0},
//               {"name": "Music", "parent": "Master", "volume": 0}, ...],
//    "exposed": {"MusicVolume": "Music", "SfxVolume": "Sfx"}}
// The first group is the root; every other one names a parent listed before it.
class AudioMixer final {
public:
    struct Group {
        std::string name;
        int parent = -1;  // index into groups(); -1 for the root
        float volumeDb = 0.0f;
    };

    static constexpr float kSilentDb = -80.0f;  // this level and below is silence, exactly
    static constexpr float kLoudestDb = 20.0f;
    static constexpr std::string_view kMainPath = "Audio/MainMixer";

    // 10^(dB/20) over [-80, +20] dB; -80 dB (or less) is 0.
    static float dbToGain(float db);
    static float clampDb(float db);

    explicit AudioMixer(std::string name = "Mixer");

    // The built-in mixer described above.
    static AudioMixerPtr makeDefault();
    // Builds a mixer from its file's JSON; false with the entry that is wrong.
    static bool fromJson(const nlohmann::json& doc, AudioMixer& out, std::string& error);

    // Loads (or finds in the cache) the mixer of a resource path. The main mixer's path always
    // gives a mixer: the built-in one when its file is missing or broken (with an error line).
    static AudioMixerPtr load(std::string_view path);
    static AudioMixerPtr main();
    // Forgets every loaded mixer: a new world starts from the files' volumes.
    static void clearCache();

    // Sets an exposed parameter (clamped to [-80, +20] dB). False, with a warning, for a name
    // that is not exposed or a value that is not a number.
    bool setFloat(std::string_view parameter, float db);
    bool getFloat(std::string_view parameter, float& db) const;

    bool hasGroup(std::string_view group) const { return findGroup(group) >= 0; }
    // The gain of a group and all above it; a name that is no group reads as the root.
    float groupGain(std::string_view group) const;
    const std::vector<Group>& groups() const { return groups_; }
    const std::string& name() const { return name_; }

    // Building: a group under an existing parent (none for the root), and a parameter on it.
    bool addGroup(std::string name, std::string_view parent, float volumeDb, std::string& error);
    bool expose(std::string parameter, std::string_view group, std::string& error);

private:
    struct Parameter {
        std::string name;
        int group;
    };

    int findGroup(std::string_view group) const;
    const Parameter* findParameter(std::string_view parameter) const;

    std::string name_;
    std::vector<Group> groups_;
    std::vector<Parameter> parameters_;
};

// A mixer by resource path ("Audio/MainMixer"), or null for none.
template <>
struct FieldCodec<AudioMixerPtr> {
    static std::string read(JsonView j, AudioMixerPtr& out, LoadContext&);
};

}  // namespace engine
