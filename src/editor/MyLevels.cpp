#include "editor/MyLevels.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <fmt/format.h>

#include "platform/engine/DataFolder.h"
#include "platform/engine/FileRead.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

namespace fs = std::filesystem;
using nlohmann::json;

std::string MyLevels::folder() { return engine::dataFolder() + "/levels"; }
std::string MyLevels::levelFile(const std::string& name) { return folder() + "/" + name + ".json"; }
std::string MyLevels::replayFile(const std::string& name) { return folder() + "/" + name + ".replay.json"; }

bool MyLevels::validName(const std::string& name) {
    if (name.empty() || name.size() > 40 || name.front() == ' ' || name.back() == ' ') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
               c == '_';
    });
}

bool MyLevels::readText(const std::string& path, std::string& text, std::string& error) {
    // The game's one bounded, regular-file-only reader: a FIFO or a huge file named like a level
    // is refused without reading it.
    const engine::FileRead read = engine::readFileUpTo(path, kMostFileBytes, "a level", text);
    if (read.ok()) return true;
    error = read.status == engine::ReadStatus::Missing ? "cannot read " + path : path + ": " + read.problem;
    return false;
}

namespace {

bool parseFile(const std::string& path, json& out, std::string& error) {
    std::string text;
    if (!MyLevels::readText(path, text, error)) return false;
    return engine::Resources::parseJson(text, path, out, error);
}

void keepAside(const std::string& path, const std::string& why, std::vector<std::string>* problems) {
    std::string error;
    const std::string aside = engine::moveAside(path, error);
    const std::string line = "A level file could not be read (" + why + ")" +
                             (aside.empty() ? "" : "; it is kept as " + fs::path(aside).filename().string());
    engine::Log::warning(line);
    if (problems) problems->push_back(line);
}

}  // namespace

// FNV-1a over the scene's text as this game writes it (keys in order, numbers as they parse
// back), so the same level always gives the same digest, on any machine.
std::string MyLevels::sceneDigest(const json& scene) {
    std::uint64_t h = 1469598103934665603ull;
    for (const unsigned char c : scene.dump()) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return fmt::format("{:016x}", h);
}

bool MyLevels::proves(const json& scene, const json& replay) { return provesDigest(sceneDigest(scene), replay); }

bool MyLevels::provesDigest(const std::string& digest, const json& replay) {
    if (!verified(replay)) return false;
    // A replay kept before levels carried their digest proves the level beside it, as it did.
    auto it = replay.find("sceneDigest");
    if (it == replay.end()) return true;
    return it->is_string() && it->get<std::string>() == digest;
}

bool MyLevels::verified(const json& replay) {
    if (!replay.is_object()) return false;
    auto it = replay.find("verified");
    return it != replay.end() && it->is_boolean() && it->get<bool>();
}

std::string MyLevels::saveFolder(const std::string& name) { return folder() + "/" + name + ".save"; }

// The save a replay is played from, as tests/replays keeps one beside each level's replay: the
// army it was won with, each kind at its level with no enhancements.
bool MyLevels::writeArmySave(const std::string& dir, const json& army) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    const std::pair<const char*, int> kinds[] = {{"Swordman", 1}, {"Archer", 2}};
    for (const auto& [kind, code] : kinds) {
        int count = 0, level = 1;
        for (const json& entry : army) {
            if (!entry.is_string()) continue;
            char k[32] = {};
            int l = 0, c = 0;
            if (std::sscanf(entry.get<std::string>().c_str(), "%31[A-Za-z]:%d:%d", k, &l, &c) == 3 && std::string(k) == kind) {
                count += c;
                level = l;
            }
        }
        const json trained{{"amount", count}};
        const json upgraded{{"type", code}, {"upgradeLevel", level}, {"enhanceUpgradeLevel", 0}};
        if (!engine::writeFileAtomically(dir + "/armyTrained" + kind + ".dat", trained.dump(1) + "\n") ||
            !engine::writeFileAtomically(dir + "/armyUpgraded" + kind + ".dat", upgraded.dump(1) + "\n"))
            return false;
    }
    return true;
}

std::vector<MyLevels::Entry> MyLevels::list(std::vector<std::string>* problems) {
    std::vector<Entry> out;
    std::error_code ec;
    if (!fs::is_directory(folder(), ec)) return out;
    std::vector<std::string> names;
    std::map<std::string, std::string> digests;  // each level read once, for its replay's proof
    for (const fs::directory_entry& e : fs::directory_iterator(folder(), ec)) {
        const std::string file = e.path().filename().string();
        if (!e.is_regular_file(ec) || !file.ends_with(".json") || file.ends_with(".replay.json")) continue;
        const std::string name = file.substr(0, file.size() - 5);
        if (!validName(name)) continue;
        json scene;
        std::string error;
        if (!parseFile(e.path().string(), scene, error) || !scene.is_object() || !scene.contains("entities")) {
            keepAside(e.path().string(), error.empty() ? "not a level" : error, problems);
            continue;
        }
        names.push_back(name);
        digests[name] = sceneDigest(scene);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        json replay;
        std::string error;
        const bool won = fs::exists(replayFile(n), ec) && parseFile(replayFile(n), replay, error) &&
                         provesDigest(digests[n], replay);
        out.push_back({n, won});
    }
    return out;
}

bool MyLevels::save(const std::string& name, const json& scene, const json& replay, std::string& error) {
    if (!validName(name)) {
        error = "a level's name is letters, digits, spaces, - and _";
        return false;
    }
    std::error_code ec;
    fs::create_directories(folder(), ec);
    // The level, its replay and the replay's save are three writes, and the game may be killed
    // between any two of them (an autosave as the machine goes down). Each file is written whole
    // or not at all; what binds them is the order and the replay's digest of the level: the level
    // first, so a replay left from before proves nothing about the new level (its digest is of
    // the old one); then the old replay goes before its save is rewritten, so no replay is ever
    // beside the save of another army; the new replay comes last.
    if (!engine::writeFileAtomically(levelFile(name), scene.dump(1) + "\n")) {
        error = "the level could not be written to " + levelFile(name);
        return false;
    }
    json old;
    std::string oldError;
    // (A replay won with the same army may stay while the save is written again: its files come
    // out as they were.)
    const bool sameArmy = replay.is_object() && fs::exists(replayFile(name), ec) &&
                           parseFile(replayFile(name), old, oldError) && old.is_object() &&
                           old.value("army", json::array()) == replay.value("army", json::array());
    if (!sameArmy) {
        fs::remove(replayFile(name), ec);
        if (ec) {
            error = "the old replay could not be removed: " + ec.message();
            return false;
        }
    }
    if (replay.is_object()) {
        json kept = replay;
        kept["level"] = name;
        kept["save"] = name + ".save";
        kept["sceneDigest"] = sceneDigest(scene);
        if (!writeArmySave(saveFolder(name), replay.value("army", json::array())) ||
            !engine::writeFileAtomically(replayFile(name), kept.dump(1) + "\n")) {
            error = "the replay could not be written";
            return false;
        }
    } else {
        fs::remove_all(saveFolder(name), ec);
    }
    return true;
}

bool MyLevels::load(const std::string& name, json& scene, json& replay, std::string& error) {
    replay = nullptr;
    if (!validName(name)) {
        error = "no level named \"" + name + "\"";
        return false;
    }
    if (!parseFile(levelFile(name), scene, error) || !scene.is_object() || !scene.contains("entities")) {
        if (error.empty()) error = "not a level";
        keepAside(levelFile(name), error, nullptr);
        error = "\"" + name + "\" is damaged and cannot be opened; the file is kept aside";
        return false;
    }
    std::string replayError;
    std::error_code ec;
    if (fs::exists(replayFile(name), ec) && !parseFile(replayFile(name), replay, replayError)) {
        keepAside(replayFile(name), replayError, nullptr);
        replay = nullptr;
    }
    // A replay of another version of the level (a save cut short between its files) is no proof.
    if (!proves(scene, replay)) replay = nullptr;
    return true;
}

bool MyLevels::remove(const std::string& name) {
    if (!validName(name)) return false;
    std::error_code ec;
    const bool removed = fs::remove(levelFile(name), ec);
    fs::remove(replayFile(name), ec);
    fs::remove_all(saveFolder(name), ec);
    return removed;
}

std::string MyLevels::freeName(const std::string& base) {
    std::error_code ec;
    if (!fs::exists(levelFile(base), ec)) return base;
    for (int i = 2; i < 10000; ++i) {
        const std::string n = base + " " + std::to_string(i);
        if (!fs::exists(levelFile(n), ec)) return n;
    }
    return {};
}

std::string MyLevels::duplicate(const std::string& name) {
    json scene, replay;
    std::string error;
    if (!load(name, scene, replay, error)) return {};
    const std::string copy = freeName(name.size() > 30 ? name.substr(0, 30) + " copy" : name + " copy");
    if (copy.empty() || !save(copy, scene, replay, error)) return {};
    return copy;
}
