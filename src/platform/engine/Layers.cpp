/*
 * Keeps layer names in one array and collisions in another, where row a holds bit b when the two
 * layers collide. A load fills a fresh table from the file, names first because the ignored pairs
 * are given by name, and replaces this one only at the end. LayerMask answers from the current
 * world's table.
 */
#include "platform/engine/Layers.h"

#include <nlohmann/json.hpp>

#include "platform/engine/DataFolder.h"
#include "platform/engine/FileRead.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace engine {

LayerTable::LayerTable() {
    names_[0] = "Default";
    matrix_.fill(0xFFFFFFFFu);
}

int LayerTable::nameToLayer(std::string_view name) const {
    // Unnamed layers hold an empty string, so without this test "" would match the first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

const std::string& LayerTable::layerToName(int layer) const {
    // Static, so that the reference returned for an index out of range outlives the call.
    static const std::string none;
    return layer >= 0 && layer < kCount ? names_[static_cast<std::size_t>(layer)] : none;
}

void LayerTable::setName(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) names_[static_cast<std::size_t>(layer)] = std::move(name);
}

bool LayerTable::collides(int a, int b) const {
    if (a < 0 || a >= kCount || b < 0 || b >= kCount) return false;
    return (matrix_[static_cast<std::size_t>(a)] >> b) & 1u;
}

void LayerTable::setCollides(int a, int b, bool collide) {
    if (a < 0 || a >= kCount || b < 0 || b >= kCount) return;
    // Both rows are written to keep the matrix symmetric: setCollides(3, 5, false) on a new table
    // leaves row 3 at 0xFFFFFFDF and row 5 at 0xFFFFFFF7.
    auto set = [&](int x, int y) {
        auto& row = matrix_[static_cast<std::size_t>(x)];
        row = collide ? (row | (1u << y)) : (row & ~(1u << y));
    };
    set(a, b);
    set(b, a);
}

bool LayerTable::loadFile(const std::string& path) {
    std::string text;
    if (const FileRead read = readFile(path, FileKind::Settings, text); !read.ok()) {
        Log::error("Layer table " + path + " cannot be read" + (read.problem.empty() ? "" : " (" + read.problem + ")"));
        return false;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::error("Layer table " + path + " is not a JSON object");
        return false;
    }
    // Starts from the defaults, so a layer the file leaves out does not keep its earlier name, and
    // an early return leaves the present table whole.
    LayerTable loaded;
    if (auto it = doc.find("layers"); it != doc.end() && it->is_object()) {
        for (const auto& [key, value] : it->items()) {
            char* end = nullptr;
            const long index = std::strtol(key.c_str(), &end, 10);
            // strtol stops at the first character it cannot use, so "11x" leaves end at the x and
            // is refused.
            if (*end != '\0' || index < 0 || index >= kCount || !value.is_string()) {
                Log::error("Layer table " + path + ": bad layer entry \"" + key + "\"");
                return false;
            }
            loaded.setName(static_cast<int>(index), value.get<std::string>());
        }
    }
    if (auto it = doc.find("ignore"); it != doc.end() && it->is_array()) {
        for (const auto& pair : *it) {
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
                Log::error("Layer table " + path + ": \"ignore\" holds pairs of layer names");
                return false;
            }
            const int a = loaded.nameToLayer(pair[0].get<std::string>());
            const int b = loaded.nameToLayer(pair[1].get<std::string>());
            if (a < 0 || b < 0) {
                Log::error("Layer table " + path + ": unknown layer in \"ignore\"");
                return false;
            }
            loaded.setCollides(a, b, false);
        }
    }
    *this = loaded;
    return true;
}

int LayerMask::NameToLayer(std::string_view name) {
    // Before a world exists only "Default" is known, as layer 0.
    return World::exists() ? World::current().layers().nameToLayer(name) : (name == "Default" ? 0 : -1);
}

std::uint32_t LayerMask::GetMask(std::string_view name) {
    const int layer = NameToLayer(name);
    // An unknown name gives an empty mask; "Default" gives 1.
    return layer < 0 ? 0u : (1u << layer);
}

}  // namespace engine
