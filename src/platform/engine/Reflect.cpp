/*
 * Reads vectors and template references from JSON for component fields. A codec returns an empty
 * string on success, or else the problem in words. Vectors are built in a local and copied out
 * once every part has been read, so a bad part leaves the field as it was.
 */
#include "platform/engine/Reflect.h"

#include <nlohmann/json.hpp>

#include "platform/engine/JsonNumber.h"

namespace engine {

namespace {
// Takes the number by index from an array or by key from an object. A missing optional one
// succeeds without touching out.
std::string readFloat(const nlohmann::json& j, const char* key, std::size_t index, float& out, bool optional) {
    const nlohmann::json* v = nullptr;
    if (j.is_array()) {
        if (index < j.size()) v = &j[index];
    } else if (auto it = j.find(key); it != j.end()) {
        v = &*it;
    }
    if (!v) return optional ? std::string{} : std::string("missing ") + key;
    if (!v->is_number()) return std::string(key) + " is not a number";
    // The kind is already checked, so failure here means the value does not fit: 1e39 is finite as
    // a double but above a float's 3.4e38.
    if (!jsonToFloat(*v, out)) return std::string(key) + " is out of range";
    return {};
}
}  // namespace

std::string FieldCodec<Vec2>::read(JsonView view, Vec2& out, LoadContext&) {
    const nlohmann::json& j = view.json();
    if (!(j.is_array() && j.size() == 2) && !j.is_object()) return "expected [x, y]";
    Vec2 v;
    if (auto e = readFloat(j, "x", 0, v.x, false); !e.empty()) return e;
    if (auto e = readFloat(j, "y", 1, v.y, false); !e.empty()) return e;
    out = v;
    return {};
}

std::string FieldCodec<Vec3>::read(JsonView view, Vec3& out, LoadContext&) {
    const nlohmann::json& j = view.json();
    if (!(j.is_array() && (j.size() == 2 || j.size() == 3)) && !j.is_object()) return "expected [x, y] or [x, y, z]";
    Vec3 v;
    if (auto e = readFloat(j, "x", 0, v.x, false); !e.empty()) return e;
    if (auto e = readFloat(j, "y", 1, v.y, false); !e.empty()) return e;
    // With [1, 2] index 2 is past the end, so z keeps the value a new Vec3 has.
    if (auto e = readFloat(j, "z", 2, v.z, true); !e.empty()) return e;
    out = v;
    return {};
}

std::string FieldCodec<TemplatePtr>::read(JsonView view, TemplatePtr& out, LoadContext&) {
    const nlohmann::json& j = view.json();
    if (j.is_null()) {
        out.reset();
        return {};
    }
    if (!j.is_string()) return "expected a resource path";
    out = Resources::loadTemplate(j.get<std::string>());
    // out has already been overwritten here, so this error leaves it empty.
    if (!out) return "no template at \"" + j.get<std::string>() + "\"";
    return {};
}

}  // namespace engine
