#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "platform/engine/FileRead.h"
#include "platform/engine/Template.h"

namespace engine {

// Loading by resource path: "Prefabs/Chest" is assets/resources/Prefabs/Chest.json. A missing
// resource is an empty result and a warning, never a crash.
class Resources final {
public:
    Resources() = delete;

    // The assets folder (holds scenes/, resources/, layers.json).
    static void setRoot(std::string assetsDir);
    static const std::string& root();

    static TemplatePtr loadTemplate(std::string_view path);
    // The file a resource path names, or "" when the path is not a plain relative path (no "..",
    // no leading "/", no backslashes), so data files cannot reach outside the assets.
    static std::string resourceFile(std::string_view path, std::string_view extension);
    static void clearCache();

    // Reads and parses a JSON file; on failure returns false with a message naming the file and,
    // for a syntax error, the line and column. Arrays and objects nest at most kMostJsonNesting
    // deep (the game's own files nest less than 20). The file is read as `kind` (readFile of
    // FileRead.h): a FIFO, a device, a folder or a file over the kind's bound is refused unread.
    static constexpr int kMostJsonNesting = 128;
    static bool readJsonFile(const std::string& file, nlohmann::json& out, std::string& error,
                             FileKind kind = FileKind::Scene);
    // The same for a text already read; `file` names it in the message.
    static bool parseJson(const std::string& text, const std::string& file, nlohmann::json& out, std::string& error);
};

}  // namespace engine
