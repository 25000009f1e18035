#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// The player's own levels, in the data folder's "levels" folder: "NAME.json" is the level scene
// (the format of the campaign's levels: it passes --validate and plays with --scene), and
// "NAME.replay.json" beside it, when the level was won in test-play, is its proof: the winning
// input in the format of tests/replays, with the army it was won with and "verified": true, played
// from the save "NAME.save/" beside it (that army):
//   cp -r "NAME.save" D && hookbridge --headless --data-dir D --scene NAME.json --input NAME.replay.json
// The replay keeps "sceneDigest", the digest of the level it won, so a replay beside another
// version of the level (a save cut short by a kill) proves nothing.
// Files are written as saves are (a temporary and a rename); a file that does not read as a level
// is reported and moved aside to "<file>.broken", never a crash.
class MyLevels final {
public:
    struct Entry {
        std::string name;
        bool verified = false;
    };

    static std::string folder();
    static std::string levelFile(const std::string& name);
    static std::string replayFile(const std::string& name);
    // The save the replay plays from ("NAME.save": the army it was won with).
    static std::string saveFolder(const std::string& name);
    // Whether a replay says it won (a replay from elsewhere may say anything).
    static bool verified(const nlohmann::json& replay);
    // Whether the replay is a win of this very level: verified, and kept with the digest of this
    // scene (a replay saved without one is taken as its level's, as before digests were kept).
    static bool proves(const nlohmann::json& scene, const nlohmann::json& replay);
    static bool provesDigest(const std::string& digest, const nlohmann::json& replay);
    static std::string sceneDigest(const nlohmann::json& scene);
    static bool writeArmySave(const std::string& dir, const nlohmann::json& army);

    // The levels there are, by name. Broken files are moved aside (and said in `problems`).
    static std::vector<Entry> list(std::vector<std::string>* problems = nullptr);
    static bool save(const std::string& name, const nlohmann::json& scene, const nlohmann::json& replay,
                     std::string& error);
    // The level and its replay (null when it has none). A damaged level is moved aside and false.
    static bool load(const std::string& name, nlohmann::json& scene, nlohmann::json& replay, std::string& error);
    static bool remove(const std::string& name);
    // A copy under a free name ("NAME copy", "NAME copy 2"); "" when it failed.
    static std::string duplicate(const std::string& name);
    // A name not yet taken: base, "base 2", ...
    static std::string freeName(const std::string& base);
    // Letters, digits, spaces, '-' and '_', 1 to 40 of them: a name that is a safe file name.
    static bool validName(const std::string& name);

    // Every read of a file the editor does goes through here (size-bounded).
    static bool readText(const std::string& path, std::string& text, std::string& error);
    static constexpr std::size_t kMostFileBytes = 4u << 20;
};
