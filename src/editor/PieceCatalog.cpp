/*
 * Reads a JSON table of piece kinds into memory and tells which kind an id or a scene entity
 * belongs to. loadFile reads a file and hands its JSON to parse, which checks each row and stops
 * at the first bad one with a message; shipped keeps one catalog for the whole run. Both lookups
 * walk the kinds in table order and return the first match, so the order of rows matters when two
 * could fit. The pointers they return lead into the catalog's own list and last only until that
 * catalog is parsed again.
 */
#include "editor/PieceCatalog.h"

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

namespace {

using nlohmann::json;

// A missing key and a value of the wrong type both give the fallback, so a number where text
// belongs reads as if it were absent. A `j` that is not an object finds nothing and gives the
// fallback too.
std::string str(const json& j, const char* key, const std::string& fallback = {}) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

double num(const json& j, const char* key, double fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : fallback;
}

// The match is exact, case included; on an unknown name `type` is left as it was and the caller
// must refuse the field.
bool readType(const std::string& name, PieceField::Type& type) {
    static const std::pair<const char*, PieceField::Type> names[] = {
        {"number", PieceField::Type::Number}, {"enum", PieceField::Type::Enum},
        {"bool", PieceField::Type::Bool},     {"point", PieceField::Type::Point},
        {"polygon", PieceField::Type::Polygon}, {"enemies", PieceField::Type::Enemies}};
    for (const auto& [n, t] : names)
        if (name == n) {
            type = t;
            return true;
        }
    return false;
}

PieceField::Target readTarget(const json& j) {
    PieceField::Target t;
    t.child = str(j, "child");
    t.component = str(j, "component");
    // Without a component the target is a property of the entity and its name comes from "prop";
    // with one it comes from "field". So {"prop": "position"} gives an empty component and the
    // field "position".
    t.field = t.component.empty() ? str(j, "prop") : str(j, "field");
    return t;
}

}  // namespace

bool PieceCatalog::parse(const json& doc, std::string& error) {
    // Emptied before the first check, so a refused document never leaves the rows of an earlier
    // one behind.
    kinds_.clear();
    if (!doc.is_object() || !doc.contains("pieces") || !doc["pieces"].is_array()) {
        error = "the piece table is {\"pieces\": [...]}";
        return false;
    }
    for (const json& row : doc["pieces"]) {
        if (!row.is_object()) {
            error = "a piece is an object";
            return false;
        }
        PieceKind k;
        k.id = str(row, "id");
        // The order of these reads matters: the label falls back to the id, and the name below to
        // the label. A row with only the id "rope" is labelled "rope" and its new pieces are named
        // "rope".
        k.label = str(row, "label", k.id);
        k.phase = str(row, "phase", "ANY");
        k.templatePath = str(row, "template");
        k.component = str(row, "component");
        k.name = str(row, "name", k.label);
        k.single = row.value("single", false);
        k.fixed = row.value("fixed", false);
        if (row.contains("new")) k.extra = row["new"];
        // A row without "actions" runs this loop zero times and keeps both flags false. An entry
        // that is not text becomes "" and is refused like any unknown action.
        for (const json& a : row.value("actions", json::array())) {
            const std::string action = a.is_string() ? a.get<std::string>() : std::string{};
            if (action == "turn") k.turns = true;
            else if (action == "resize") k.resizes = true;
            else {
                error = "piece \"" + k.id + "\": no action \"" + action + "\" (turn, resize)";
                return false;
            }
        }
        // kindOf recognises an entity by its template or by a component, so a row with neither
        // could never be matched to anything.
        if (k.id.empty() || (k.templatePath.empty() && k.component.empty())) {
            error = "piece \"" + k.id + "\" needs an id and a template or a component";
            return false;
        }
        for (const json& f : row.value("fields", json::array())) {
            PieceField field;
            field.label = str(f, "label");
            if (!readType(str(f, "type"), field.type)) {
                error = "piece \"" + k.id + "\": field \"" + field.label + "\" has no known type";
                return false;
            }
            // A field either lists several targets or is itself the description of its single one,
            // with "child", "component" and "prop" or "field" written directly in it.
            if (f.contains("targets") && f["targets"].is_array())
                for (const json& t : f["targets"]) field.targets.push_back(readTarget(t));
            else
                field.targets.push_back(readTarget(f));
            if (f.contains("options") && f["options"].is_array())
                for (const json& o : f["options"])
                    if (o.is_string()) field.options.push_back(o.get<std::string>());
            field.min = num(f, "min", 0.0);
            field.max = num(f, "max", 1.0);
            field.step = num(f, "step", 0.1);
            if (f.contains("default")) field.defaultValue = f["default"];
            // This also catches a target that has a component but gives its name under "prop",
            // since readTarget then looks only at "field".
            if (field.targets.front().field.empty()) {
                error = "piece \"" + k.id + "\": field \"" + field.label + "\" names no field";
                return false;
            }
            k.fields.push_back(std::move(field));
        }
        kinds_.push_back(std::move(k));
    }
    if (doc.contains("army") && doc["army"].is_object()) {
        const json& a = doc["army"];
        for (const json& kind : a.value("kinds", json::array()))
            if (kind.is_string()) army_.kinds.push_back(kind.get<std::string>());
        for (const json& level : a.value("levels", json::array()))
            if (level.is_number_integer()) army_.levels.push_back(level.get<int>());
        army_.most = a.value("most", 10);
    }
    // The defaults also step in when no listed entry had the right type: in a fresh catalog
    // "levels": ["2"] drops the text and ends as {1}.
    if (army_.kinds.empty()) army_.kinds = {"Swordman", "Archer"};
    if (army_.levels.empty()) army_.levels = {1};
    return true;
}

bool PieceCatalog::loadFile(const std::string& file, std::string& error) {
    json doc;
    if (!engine::Resources::readJsonFile(file, doc, error)) return false;
    return parse(doc, error);
}

// Built on the first call and shared afterwards. A load failure is logged and not tried again, so
// callers always get a catalog, but it may hold no kinds.
const PieceCatalog& PieceCatalog::shipped() {
    static const PieceCatalog catalog = [] {
        PieceCatalog c;
        std::string error;
        if (!c.loadFile(engine::Resources::root() + "/editor/pieces.json", error))
            engine::Log::error("The editor's piece table does not load: " + error);
        return c;
    }();
    return catalog;
}

const PieceKind* PieceCatalog::find(const std::string& id) const {
    for (const PieceKind& k : kinds_)
        if (k.id == id) return &k;
    return nullptr;
}

// A kind with a template is compared by template alone, even if its row names a component as well.
// Component kinds are tried only for entities without a template, so an instance of an unlisted
// template gives nullptr although it carries a listed component.
const PieceKind* PieceCatalog::kindOf(const json& entity) const {
    if (!entity.is_object()) return nullptr;
    const std::string tmpl = str(entity, "template");
    for (const PieceKind& k : kinds_) {
        if (!k.templatePath.empty()) {
            if (tmpl == k.templatePath) return &k;
            continue;
        }
        if (!tmpl.empty()) continue;
        for (const json& c : entity.value("components", json::array()))
            if (c.is_object() && str(c, "type") == k.component) return &k;
    }
    return nullptr;
}
