#pragma once

#include <cstddef>
#include <memory>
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

// The templates a scene file names, and those they name in turn, read and parsed on a worker
// thread while the caller does something that loads no template (the window opening: tens of
// milliseconds spent in the X server and in loading the GL driver). adopt() waits for the worker
// and gives loadTemplate what it read, as if loadTemplate had read it then. The worker only
// reads: a template it cannot read or parse is left out, and loadTemplate reads it again when
// asked and reports the error as ever. A string names a template when it is a plain relative
// path to a file under resources/ (what loadTemplate would open): the worker cannot tell a
// template's field from another string, so it looks for each, and what it reads that no one asks
// for is only held. Without threads (the browser build) it reads nothing.
class TemplatePrefetch final {
public:
    explicit TemplatePrefetch(const std::string& sceneFile);
    ~TemplatePrefetch();  // waits for the worker; what it read is dropped unless adopted
    TemplatePrefetch(const TemplatePrefetch&) = delete;
    TemplatePrefetch& operator=(const TemplatePrefetch&) = delete;

    // The number of templates given to loadTemplate: none if the assets folder has changed since
    // (Resources::setRoot), and none twice.
    std::size_t adopt();

private:
    struct Work;
    std::string root_;
    std::unique_ptr<Work> work_;
};

}  // namespace engine
