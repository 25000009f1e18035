#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// Levels travel between players as a file or as a text code. Both carry one package:
//   {"hookbridgeLevel": 1, "name": "Ice bridge", "scene": {"entities": [...]}, "replay": {...} | null}
// A file is that JSON; a code is "HB1-" followed by the package compressed (zlib) and written in
// base64url, so it goes through a clipboard, a chat or a mail unchanged. Whatever comes in is a
// stranger's: it is bounded (bytes, unpacked bytes, entities, depth) and must build as a level of
// this game before it is taken, and every refusal says why in words a player understands.
class LevelShare final {
public:
    struct Package {
        std::string name;
        nlohmann::json scene;
        nlohmann::json replay;  // null when the level comes without its proof
    };

    static std::string makeCode(const Package& package);
    static std::string makeFile(const Package& package);

    // A package from a code or from a file's text; nothing and `error` when it is not one.
    static std::optional<Package> readCode(const std::string& code, std::string& error);
    static std::optional<Package> readFile(const std::string& text, std::string& error);

    // Imports into My levels under a free name; the name it got, or "" and `error`.
    static std::string importPackage(const Package& package, std::string& error);

    static constexpr std::size_t kMostCodeChars = 400'000;
    static constexpr std::size_t kMostLevelBytes = 1u << 20;  // unpacked
    static constexpr std::size_t kMostEntities = 4000;
    static constexpr int kMostDepth = 24;

private:
    static std::optional<Package> readPackage(const std::string& text, std::string& error);
};
