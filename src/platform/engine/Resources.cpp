#include "platform/engine/Resources.h"

#include <future>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>
#include <vector>

#include "platform/engine/DataFolder.h"
#include "platform/engine/Log.h"
#include "platform/engine/TemplateData.h"

namespace engine {

const std::string& templatePath(const Template& source) { return source.path; }

namespace {
std::string g_root = "assets";
// The transparent comparator lets find() take a string_view without building a string first.
std::map<std::string, TemplatePtr, std::less<>>& cache() {
    static std::map<std::string, TemplatePtr, std::less<>> templates;
    return templates;
}

bool isSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // The bound includes the size itself so that a trailing slash is caught: for "a/" start
    // becomes 2, equal to the size, and the empty last part is refused, as is the middle one in
    // "a//b".
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string_view part = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        if (part == ".." || part.empty()) return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

// nlohmann reports a byte offset; people read lines and columns.
std::string lineAndColumn(const std::string& text, std::size_t byte) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The byte where the brackets of a JSON text first nest deeper than `most`, or npos. Code that
// walks a document recurses per level, so a document nested ten thousand deep would overflow the
// stack long after the parser accepted it.
std::size_t tooDeepAt(const std::string& text, int most) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > most) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string::npos;
}
#ifndef __EMSCRIPTEN__  // the browser build has no worker to read ahead on
// Calls `visit` for each string value of the tree (not for keys). The trees come through
// parseJson, so the recursion is at most kMostJsonNesting deep.
template <class Visit>
void forEachString(const nlohmann::json& j, Visit& visit) {
    if (j.is_string()) {
        visit(j.get_ref<const std::string&>());
    } else if (j.is_structured()) {
        for (const nlohmann::json& child : j) forEachString(child, visit);
    }
}

// The worker of TemplatePrefetch: what loadTemplate would make of each template the scene file
// names, directly or through other templates, that reads and parses well.
std::vector<TemplatePtr> readTemplatesOf(const std::string& root, const std::string& sceneFile) {
    constexpr std::size_t kLongestPath = 256;
    std::vector<TemplatePtr> read;
    nlohmann::json scene;
    std::string error;
    if (!Resources::readJsonFile(sceneFile, scene, error, FileKind::Scene)) return read;
    std::set<std::string, std::less<>> seen;
    std::vector<const nlohmann::json*> toWalk{&scene};
    const auto consider = [&](const std::string& path) {
        if (path.size() > kLongestPath || !isSafeRelativePath(path) || !seen.insert(path).second) return;
        const std::string file = root + "/resources/" + path + ".json";
        if (!fileExists(file)) return;
        auto tpl = std::make_shared<Template>();
        if (!Resources::readJsonFile(file, tpl->root, error, FileKind::Template) || !tpl->root.is_object()) return;
        tpl->path = path;
        tpl->file = file;
        toWalk.push_back(&tpl->root);  // on the heap: stays where it is as `read` grows
        read.push_back(std::move(tpl));
    };
    while (!toWalk.empty()) {
        const nlohmann::json* tree = toWalk.back();
        toWalk.pop_back();
        forEachString(*tree, consider);
    }
    return read;
}
#endif
}  // namespace

struct TemplatePrefetch::Work {
    std::future<std::vector<TemplatePtr>> read;
};

TemplatePrefetch::TemplatePrefetch(const std::string& sceneFile) : root_(g_root), work_(std::make_unique<Work>()) {
#ifndef __EMSCRIPTEN__
    try {
        work_->read = std::async(std::launch::async, readTemplatesOf, root_, sceneFile);
    } catch (const std::system_error&) {
        // No thread to be had: loadTemplate reads them when asked, as without a read-ahead.
    }
#else
    (void)sceneFile;
#endif
}

TemplatePrefetch::~TemplatePrefetch() {
    if (work_->read.valid()) work_->read.wait();
}

std::size_t TemplatePrefetch::adopt() {
    if (!work_->read.valid()) return 0;
    std::vector<TemplatePtr> read;
    try {
        read = work_->read.get();
    } catch (const std::exception&) {
        return 0;  // out of memory on the worker: loadTemplate reads them itself
    }
    if (root_ != g_root) return 0;
    std::size_t given = 0;
    for (TemplatePtr& tpl : read) {
        const std::string path = tpl->path;
        if (cache().emplace(path, std::move(tpl)).second) ++given;
    }
    return given;
}

void Resources::setRoot(std::string assetsDir) {
    g_root = std::move(assetsDir);
    // Entries are keyed by resource path without the folder, so templates from the old folder
    // would still be found.
    clearCache();
}

const std::string& Resources::root() { return g_root; }

std::string Resources::resourceFile(std::string_view path, std::string_view extension) {
    if (!isSafeRelativePath(path)) return {};
    return g_root + "/resources/" + std::string(path) + std::string(extension);
}

TemplatePtr Resources::loadTemplate(std::string_view path) {
    if (auto it = cache().find(path); it != cache().end()) return it->second;
    const std::string file = resourceFile(path, ".json");
    if (file.empty()) {
        Log::warning("Resource path \"" + std::string(path) + "\" is not a plain relative path");
        return nullptr;
    }
    if (!fileExists(file)) {
        Log::warning("Resource not found: " + std::string(path));
        return nullptr;
    }
    auto tpl = std::make_shared<Template>();
    std::string error;
    if (!readJsonFile(file, tpl->root, error, FileKind::Template)) {
        Log::error(error);
        return nullptr;
    }
    if (!tpl->root.is_object()) {
        Log::error(file + ": a template is one entity object");
        return nullptr;
    }
    tpl->path = std::string(path);
    tpl->file = file;
    cache().emplace(std::string(path), tpl);
    return tpl;
}

void Resources::clearCache() { cache().clear(); }

bool Resources::readJsonFile(const std::string& file, nlohmann::json& out, std::string& error, FileKind kind) {
    std::string text;
    if (const FileRead read = readFile(file, kind, text); !read.ok()) {
        error = file + ": cannot be read" + (read.problem.empty() ? std::string() : " (" + read.problem + ")");
        return false;
    }
    return parseJson(text, file, out, error);
}

bool Resources::parseJson(const std::string& text, const std::string& file, nlohmann::json& out, std::string& error) {
    // Checked on the raw text, before a document is built: 128 open brackets pass and the 129th is
    // reported by its position.
    if (const std::size_t at = tooDeepAt(text, kMostJsonNesting); at != std::string::npos) {
        error = file + ": nested more than " + std::to_string(kMostJsonNesting) + " deep at " + lineAndColumn(text, at);
        return false;
    }
    try {
        out = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser counts bytes from 1 and lineAndColumn takes an offset from 0, so byte 5
        // becomes offset 4; 0 stays 0 rather than wrapping round.
        error = file + ": not valid JSON at " + lineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0);
        return false;
    } catch (const nlohmann::json::out_of_range&) {
        // A number beyond the range of a double (1e800) is not a parse error to nlohmann.
        error = file + ": not valid JSON: a number is beyond the range of numbers";
        return false;
    } catch (const nlohmann::json::exception&) {
        error = file + ": not valid JSON";
        return false;
    }
    return true;
}

}  // namespace engine
