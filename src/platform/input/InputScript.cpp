/*
 * Turns a JSON input script into a time-ordered list of InputEvents, refusing the whole script at
 * the first bad entry. loadFile reads the file and hands the document to parse, which passes each
 * event to readEntry; that checks the fields and appends to the entries. The helpers return an
 * error text, empty on success, and parse adds the file and the event's number to it.
 */
#include "platform/input/InputScript.h"

#include <SDL_keyboard.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/JsonNumber.h"
#include "platform/engine/Resources.h"

namespace engine {

namespace {
using Kind = InputEvent::Kind;
using Space = InputEvent::Space;

std::string readPoint(const nlohmann::json& j, const char* name, Vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        return std::string("\"") + name + "\" is [x, y]";
    // Read into a local first, so out keeps its old value unless both coordinates convert.
    Vec2 p;
    if (!jsonToFloat(j[0], p.x) || !jsonToFloat(j[1], p.y))
        return std::string("\"") + name + "\" is not a finite point";
    out = p;
    return {};
}

std::string readPointer(const nlohmann::json& j, InputEvent& e) {
    // The caller has checked that "pointer" exists: operator[] on a const json must not be given a
    // missing key.
    const nlohmann::json& action = j["pointer"];
    if (action == "down") e.kind = Kind::PointerDown;
    else if (action == "move") e.kind = Kind::PointerMove;
    else if (action == "up") e.kind = Kind::PointerUp;
    else return "\"pointer\" is \"down\", \"move\" or \"up\"";
    const bool world = j.contains("world"), screen = j.contains("screen");
    if (world && screen) return "give \"world\" or \"screen\", not both";
    if (world || screen) {
        e.space = world ? Space::World : Space::Screen;
        if (std::string err = readPoint(j[world ? "world" : "screen"], world ? "world" : "screen", e.position);
            !err.empty())
            return err;
    }
    // A press or release may leave out its position and use the pointer's current one; a move
    // without a position would change nothing.
    if (e.kind == Kind::PointerMove && e.space == Space::None) return "a \"move\" needs \"world\" or \"screen\"";
    return {};
}
}  // namespace

std::string InputScript::readEntry(const nlohmann::json& j, std::vector<Entry>& out) {
    if (!j.is_object()) return "expected an object";
    // Unknown fields are refused so that a misspelt name is reported instead of silently ignored.
    for (const auto& [key, value] : j.items())
        if (key != "t" && key != "pointer" && key != "world" && key != "screen" && key != "click" && key != "key" &&
            key != "quit")
            return "unknown field \"" + key + "\"";
    const auto t = j.find("t");
    // Written as !(t >= 0) so that NaN fails as well; isfinite then rules out infinity.
    if (t == j.end() || !t->is_number() || !(t->get<double>() >= 0.0) || !std::isfinite(t->get<double>()))
        return "\"t\" is the time in seconds, 0 or more";
    const int actions =
        int(j.contains("pointer")) + int(j.contains("click")) + int(j.contains("key")) + int(j.contains("quit"));
    if (actions != 1) return "give exactly one of \"pointer\", \"click\", \"key\" or \"quit\"";
    if (!j.contains("pointer") && (j.contains("world") || j.contains("screen")))
        return "\"world\" and \"screen\" go with \"pointer\"";
    const double time = t->get<double>();
    // Equal times are allowed and keep their order: after an entry at 0.5, another at 0.5 passes
    // and one at 0.4 is refused. InputSystem relies on this order, since it stops at the first
    // entry not yet due.
    if (!out.empty() && time < out.back().time)
        return "t " + t->dump() + " comes before the entry above it; list the events in time order";
    if (j.contains("pointer")) {
        InputEvent e;
        if (std::string err = readPointer(j, e); !err.empty()) return err;
        out.push_back({time, e});
    } else if (j.contains("quit")) {
        if (j["quit"] != true) return "\"quit\" is true";
        InputEvent e;
        e.kind = Kind::Quit;
        out.push_back({time, e});
    } else if (j.contains("click")) {
        if (!j["click"].is_string() || j["click"].get<std::string>().empty())
            return "\"click\" is the scene path of a UI entity";
        out.push_back({time, InputEvent::click(j["click"].get<std::string>())});
    } else {
        if (!j["key"].is_string()) return "\"key\" is a key name such as \"Escape\"";
        const SDL_Keycode key = SDL_GetKeyFromName(j["key"].get<std::string>().c_str());
        if (key == SDLK_UNKNOWN) return "\"" + j["key"].get<std::string>() + "\" is no key name";
        // One key event becomes two entries at the same time, so entries can outnumber the
        // script's events. The press and release still land in different frames, because
        // InputSystem::applyKey lets a key change once a frame.
        out.push_back({time, InputEvent::keyEvent(Kind::KeyDown, key)});
        out.push_back({time, InputEvent::keyEvent(Kind::KeyUp, key)});
    }
    return {};
}

std::optional<InputScript> InputScript::parse(const nlohmann::json& doc, const std::string& file, std::string& error) {
    if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array()) {
        error = "Input script " + file + ": expected {\"events\": [...]}";
        return std::nullopt;
    }
    InputScript script;
    const nlohmann::json& events = doc["events"];
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (std::string err = readEntry(events[i], script.entries_); !err.empty()) {
            error = "Input script " + file + ": event " + std::to_string(i + 1) + ": " + err;
            return std::nullopt;
        }
    }
    return script;
}

std::optional<InputScript> InputScript::loadFile(const std::string& file, std::string& error) {
    nlohmann::json doc;
    if (!Resources::readJsonFile(file, doc, error, FileKind::InputScript)) {
        // The reader's message is kept and only gets a prefix.
        error = "Input script " + error;
        return std::nullopt;
    }
    return parse(doc, file, error);
}

}  // namespace engine
