#include "editor/LevelShare.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "editor/LevelDocument.h"
#include "editor/MyLevels.h"
#include "level/LevelValidator.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneLoader.h"

using nlohmann::json;

namespace {

constexpr const char* kPrefix = "HB1-";
constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string base64url(const std::string& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(v >> s) & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        if (rest == 2) out += kAlphabet[(v >> 6) & 63];
    }
    return out;
}

bool unbase64url(const std::string& text, std::string& out) {
    std::array<int, 256> value{};
    value.fill(-1);
    for (int i = 0; i < 64; ++i) value[static_cast<unsigned char>(kAlphabet[i])] = i;
    unsigned acc = 0;
    int bits = 0;
    out.clear();
    for (char c : text) {
        const int v = value[static_cast<unsigned char>(c)];
        if (v < 0) return false;
        acc = (acc << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xff);
        }
    }
    return bits < 6;  // one leftover character cannot end a code
}

std::string deflate(const std::string& in) {
    uLongf size = compressBound(static_cast<uLong>(in.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(in.data()),
                  static_cast<uLong>(in.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

// Unpacks at most `most` bytes: a small code that unpacks to gigabytes is refused, not followed.
bool inflate(const std::string& in, std::size_t most, std::string& out, std::string& error) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        error = "the code could not be unpacked";
        return false;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    out.clear();
    std::array<char, 16384> chunk{};
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk.data());
        z.avail_out = static_cast<uInt>(chunk.size());
        status = ::inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        out.append(chunk.data(), chunk.size() - z.avail_out);
        if (out.size() > most) {
            inflateEnd(&z);
            error = "the level in this code is too large";
            return false;
        }
        if (status == Z_OK && z.avail_in == 0 && z.avail_out != 0) break;  // the stream stopped short
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END) {
        error = "this code is damaged (some of it is missing or mistyped)";
        return false;
    }
    return true;
}

// How many entities the tree holds and how deep it goes; false when it is beyond the bounds or
// names a file outside the game's own folders.
bool withinBounds(const json& node, int depth, std::size_t& entities, std::string& error) {
    if (depth > LevelShare::kMostDepth) {
        error = "the level nests too deep";
        return false;
    }
    if (node.is_object()) {
        if (node.contains("name") || node.contains("template")) ++entities;
        if (entities > LevelShare::kMostEntities) {
            error = "the level has too many pieces";
            return false;
        }
        for (const auto& [key, value] : node.items())
            if (!withinBounds(value, depth + 1, entities, error)) return false;
    } else if (node.is_array()) {
        for (const json& v : node)
            if (!withinBounds(v, depth + 1, entities, error)) return false;
    } else if (node.is_string()) {
        // Templates, sprites and sounds are named by paths inside the game's resources.
        const std::string& s = node.get_ref<const std::string&>();
        if (s == ".." || s.find("../") != std::string::npos || s.find("..\\") != std::string::npos ||
            (!s.empty() && (s[0] == '/' || s[0] == '\\'))) {
            error = "the level names a file outside the game";
            return false;
        }
    }
    return true;
}

}  // namespace

std::string LevelShare::makeFile(const Package& p) {
    return json{{"hookbridgeLevel", 1}, {"name", p.name}, {"scene", p.scene}, {"replay", p.replay}}.dump(1) + "\n";
}

std::string LevelShare::makeCode(const Package& p) {
    const std::string packed =
        deflate(json{{"hookbridgeLevel", 1}, {"name", p.name}, {"scene", p.scene}, {"replay", p.replay}}.dump());
    return packed.empty() ? std::string{} : kPrefix + base64url(packed);
}

std::optional<LevelShare::Package> LevelShare::readCode(const std::string& code, std::string& error) {
    if (code.size() > kMostCodeChars) {
        error = "this code is too long to be a level";
        return std::nullopt;
    }
    std::string text;
    for (char c : code)
        if (!std::isspace(static_cast<unsigned char>(c))) text += c;  // a code may come wrapped over lines
    if (text.rfind(kPrefix, 0) != 0) {
        error = "this is not a level code (a level code starts with HB1-)";
        return std::nullopt;
    }
    std::string packed, unpacked;
    if (!unbase64url(text.substr(4), packed)) {
        error = "this code is damaged (it holds characters a level code never has)";
        return std::nullopt;
    }
    if (!inflate(packed, kMostLevelBytes, unpacked, error)) return std::nullopt;
    return readPackage(unpacked, error);
}

std::optional<LevelShare::Package> LevelShare::readFile(const std::string& text, std::string& error) {
    if (text.size() > kMostLevelBytes) {
        error = "this file is too large to be a level";
        return std::nullopt;
    }
    return readPackage(text, error);
}

std::optional<LevelShare::Package> LevelShare::readPackage(const std::string& text, std::string& error) {
    json doc;
    std::string parseError;
    if (!engine::Resources::parseJson(text, "shared level", doc, parseError)) {
        error = "this is not a shared level (it does not read as one)";
        return std::nullopt;
    }
    // A bare level scene is taken too: a level file from the campaign or from a level tool.
    const bool bare = doc.is_object() && doc.contains("entities") && !doc.contains("hookbridgeLevel");
    const auto version = doc.is_object() ? doc.find("hookbridgeLevel") : doc.end();
    const bool isPackage = !bare && doc.is_object() && version != doc.end() && version->is_number_integer() &&
                           version->get<long long>() == 1 && doc.contains("scene");
    if (!bare && !isPackage) {
        error = "this is not a shared level of this game";
        return std::nullopt;
    }
    Package p;
    p.scene = bare ? doc : doc["scene"];
    p.replay = bare ? json(nullptr) : doc.value("replay", json(nullptr));
    // A replay is kept only in its own shape: what is not one is dropped, never trusted.
    if (!p.replay.is_object() || !p.replay.contains("events") || !p.replay["events"].is_array()) p.replay = nullptr;
    // Nor is the replay of another version of the level (its digest says which it won).
    if (p.replay.is_object() && p.replay.contains("sceneDigest") && !MyLevels::proves(p.scene, p.replay)) p.replay = nullptr;
    const json name = bare ? json("Shared level") : doc.value("name", json("Shared level"));
    p.name = name.is_string() ? name.get<std::string>() : "Shared level";
    std::string clean;
    for (char c : p.name)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '-' || c == '_') clean += c;
    while (!clean.empty() && clean.front() == ' ') clean.erase(clean.begin());
    if (clean.size() > 30) clean.resize(30);
    while (!clean.empty() && clean.back() == ' ') clean.pop_back();
    p.name = clean.empty() ? "Shared level" : clean;

    std::size_t entities = 0;
    if (!withinBounds(p.scene, 0, entities, error) || !withinBounds(p.replay, 0, entities, error)) return std::nullopt;
    // It must build with this game's pieces before it is taken: unknown pieces, fields or
    // templates are a level of another version, or no level at all.
    std::vector<std::unique_ptr<engine::Entity>> roots;
    std::vector<std::string> errors;
    if (!engine::SceneLoader::buildScene(p.scene, "shared level", roots, errors)) {
        error = "this level does not fit this version of the game" +
                (errors.empty() ? std::string{} : " (" + errors.front() + ")");
        return std::nullopt;
    }
    LevelDocument check;
    std::string openError;
    if (!check.open(p.scene, openError)) {
        error = "this level cannot be opened: " + openError;
        return std::nullopt;
    }
    return p;
}

std::string LevelShare::importPackage(const Package& p, std::string& error) {
    const std::string name = MyLevels::freeName(p.name);
    if (name.empty() || !MyLevels::save(name, p.scene, p.replay, error)) {
        if (error.empty()) error = "the level could not be kept";
        return {};
    }
    return name;
}
