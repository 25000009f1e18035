/*
 * Edits a level held as one JSON scene, addressing phases by their rank in name order and pieces
 * by their index among a phase's children. Discrete edits change a copy of a phase, or of the
 * whole entity list, and go to the history only when the copy differs. Drags instead change the
 * scene directly between beginGesture and finishGesture, and become one history entry at the end.
 * Piece fields are read through an instance's overrides down to its template, and written to the
 * overrides, so templates are left unchanged. Themes are recognised by and copied from sample
 * levels read from the resources.
 */
#include "editor/LevelDocument.h"

#include <algorithm>
#include <cmath>

#include "level/PhaseOrder.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneLoader.h"

using nlohmann::json;

namespace {

// A missing key, a value that is not a string and a node that is not an object all give "", so
// callers can compare names without checking the shape first.
std::string str(const json& j, const char* key) {
    if (!j.is_object()) return {};
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

// Finds the first component of a type. With create set, a null node becomes an object and a
// missing list or component is added; this is what lets callers pass a fresh node made by
// operator[]. Even then the result is null when the node is some other kind of value, such as a
// number. The pointer goes into the components array, so adding another component can invalidate
// it.
json* componentIn(json& node, const std::string& type, bool create) {
    if (create && node.is_null()) node = json::object();
    if (!node.is_object()) return nullptr;
    if (!node.contains("components") || !node["components"].is_array()) {
        if (!create) return nullptr;
        node["components"] = json::array();
    }
    for (json& c : node["components"])
        if (c.is_object() && str(c, "type") == type) return &c;
    if (!create) return nullptr;
    node["components"].push_back(json{{"type", type}});
    return &node["components"].back();
}

// Casting const away changes nothing here, because the shared function writes only when create is
// true.
const json* componentIn(const json& node, const std::string& type) {
    return componentIn(const_cast<json&>(node), type, false);
}

// A descendant of an entity's own JSON tree by child path ("A/B").
json* childIn(json& node, const std::string& path) {
    // Walks one name per step, taking the first child of that name. For "A/B" the first step cuts
    // "A" and moves start to 2, the second finds no slash and cuts "B". An empty path returns the
    // node itself.
    json* at = &node;
    std::size_t start = 0;
    while (start < path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        json* next = nullptr;
        if (at->is_object() && at->contains("children") && (*at)["children"].is_array())
            for (json& c : (*at)["children"])
                if (str(c, "name") == name) {
                    next = &c;
                    break;
                }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return at;
}

// Null both for a piece without a template path and for a template that does not load; read() then
// has no default to fall back on.
const json* templateRoot(const json& piece) {
    const std::string path = str(piece, "template");
    if (path.empty()) return nullptr;
    const engine::TemplatePtr t = engine::Resources::loadTemplate(path);
    return t ? &t->root : nullptr;
}

// An empty component means a field on the node itself, such as its position. Null stands for "not
// set", so a field stored as null counts as missing too, and read() goes on to the template.
json valueIn(const json* node, const PieceField::Target& target) {
    if (!node || !node->is_object()) return nullptr;
    if (target.component.empty()) {
        auto it = node->find(target.field);
        return it != node->end() ? *it : json(nullptr);
    }
    if (const json* c = componentIn(*node, target.component)) {
        auto it = c->find(target.field);
        if (it != c->end()) return *it;
    }
    return nullptr;
}

// Renames the leading phase in "ref" strings at any depth. With from "Phase 1" and to "Phase 2",
// "Phase 1/Door" becomes "Phase 2/Door".
void rewriteRefs(json& node, const std::string& from, const std::string& to) {
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (it.key() == "ref" && it->is_string()) {
                const std::string ref = it->get<std::string>();
                // The slash in the prefix keeps "Phase 1" from also matching "Phase 10/Door".
                if (ref.rfind(from + "/", 0) == 0) *it = to + ref.substr(from.size());
            } else {
                rewriteRefs(*it, from, to);
            }
        }
    } else if (node.is_array()) {
        for (json& e : node) rewriteRefs(e, from, to);
    }
}

void replaceInStrings(json& node, const std::string& from, const std::string& to) {
    if (node.is_string()) {
        std::string s = node.get<std::string>();
        // The search resumes after the inserted text, so a replacement that contains the searched
        // text is not expanded again and the loop ends.
        for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
            s.replace(at, from.size(), to);
        node = s;
    } else if (node.is_structured()) {
        // Visits the values of arrays and objects; object keys stay as they are.
        for (json& e : node) replaceInStrings(e, from, to);
    }
}

// Needs at least two leading numbers, otherwise the caller's fallback applies: zero for positions,
// one for scales. Further elements are ignored.
engine::Vec2 vec2Of(const json& j, engine::Vec2 fallback) {
    if (!j.is_array() || j.size() < 2 || !j[0].is_number() || !j[1].is_number()) return fallback;
    return {j[0].get<float>(), j[1].get<float>()};
}

// Positions are written to a thousandth of a unit, as the level tool writes them, so a drag does
// not leave float noise in the file.
double tidy(double v) { return std::round(v * 1000.0) / 1000.0; }

void setPosition(json& e, engine::Vec2 p) {
    json pos = json::array({tidy(p.x), tidy(p.y)});
    // A third coordinate is carried over, so moving a piece in the plane keeps its depth. The
    // camera built by makeNew has such a value, -10.
    if (e.contains("position") && e["position"].is_array() && e["position"].size() > 2) pos.push_back(e["position"][2]);
    e["position"] = pos;
}

bool hasComponent(const json& e, const std::string& type) { return componentIn(e, type) != nullptr; }

const json& catalogDoc() {
    // Read once, on first use; later changes to the file are not seen in the same run.
    static const json doc = [] {
        json d;
        std::string error;
        engine::Resources::readJsonFile(engine::Resources::root() + "/editor/pieces.json", d, error);
        return d;
    }();
    return doc;
}

// Reads the file on each call, so theme() costs up to one read per theme. Callers that need
// several things from a sample load it once and pass it on.
json loadSample(const std::string& sample) {
    json d;
    std::string error;
    engine::Resources::readJsonFile(engine::Resources::root() + "/" + sample, d, error);
    return d;
}

// Looks at top-level entities only and returns the first match. The pointer goes into the scene
// passed in, which must outlive it.
const json* entityNamed(const json& scene, const std::string& name) {
    if (!scene.is_object() || !scene.contains("entities")) return nullptr;
    for (const json& e : scene["entities"])
        if (str(e, "name") == name) return &e;
    return nullptr;
}

int samplePhaseCount(const json& sample) {
    int n = 0;
    if (sample.contains("entities"))
        for (const json& e : sample["entities"])
            if (hasComponent(e, "PhaseManager")) ++n;
    // At least 1 even for a sample without phases: backgroundFor advances by this count, and with
    // 0 its loop would not end.
    return std::max(n, 1);
}

// The sample's background, repeated to the right until it reaches behind every phase.
json backgroundFor(const json& sample, int phases) {
    const json* bg = entityNamed(sample, "Background");
    // A sample without a background gives a bare entity, so the level keeps its "Background" entry
    // and a later theme can still replace it.
    if (!bg) return json{{"name", "Background"}};
    json out = *bg;
    const int covered = samplePhaseCount(sample);
    // Each copy reaches behind as many phases as the sample has. With 3 covered and 7 wanted,
    // copies start at phases 3 and 6 and the next, at 9, is not needed. Copies hang under the
    // first background, so their positions are relative to it.
    for (int copy = 1; copy * covered < phases; ++copy) {
        json more{{"name", "Background " + std::to_string(copy + 1)},
                  {"position", json::array({copy * covered * LevelDocument::kPhaseSpacing, 0})},
                  {"children", bg->value("children", json::array())}};
        if (!out.contains("children")) out["children"] = json::array();
        out["children"].push_back(std::move(more));
    }
    return out;
}

// The colours of a theme's ground: the sprite override of its first ground block and the colour
// of its first grass strip.
struct GroundLook {
    json sprite;  // {"color": ..., "gradientColor": ...}
    json top;     // a colour
};

// The two colours are searched for independently, across all the phases of the sample, and each
// keeps the first one found. A part that is never found stays null, which tells the painting code
// to leave that colour alone.
GroundLook groundLookOf(const json& sample) {
    GroundLook look;
    if (!sample.contains("entities")) return look;
    for (const json& e : sample["entities"]) {
        if (!hasComponent(e, "PhaseManager")) continue;
        for (const json& c : e.value("children", json::array())) {
            if (look.sprite.is_null() && str(c, "template") == "Prefabs/Puzzle/GroundBlock") {
                // Reads the instance's override for its "Sprite" child. A block without one is
                // passed over, and a later block can still supply the look.
                const json v = c.value("/overrides/Sprite"_json_pointer, json(nullptr));
                if (const json* sr = v.is_object() ? componentIn(v, "SpriteRenderer") : nullptr) {
                    look.sprite = json::object();
                    for (const char* key : {"color", "gradientColor"})
                        if (sr->contains(key)) look.sprite[key] = (*sr)[key];
                }
            }
            const std::string name = str(c, "name");
            // The length test leaves out a name that is nothing but " Top".
            if (look.top.is_null() && name.size() > 4 && name.ends_with(" Top"))
                if (const json* sr = componentIn(c, "SpriteRenderer"); sr && sr->contains("color")) look.top = (*sr)["color"];
        }
    }
    return look;
}

// A null look, from a piece that is not themed or a sample without coloured ground, leaves the
// piece untouched. Otherwise only the keys found in the sample are overwritten; other overrides
// stay.
void paintGround(json& piece, const GroundLook& look) {
    if (!look.sprite.is_object()) return;
    // Indexing creates missing override nodes as null, and componentIn turns a null node into an
    // object, so the pointer is valid for a piece without overrides.
    json& sr = *componentIn(piece["overrides"]["Sprite"], "SpriteRenderer", true);
    for (auto it = look.sprite.begin(); it != look.sprite.end(); ++it) sr[it.key()] = it.value();
}

}  // namespace

namespace PieceFields {

// For an instance the value comes from its own data first and from the template second. If the
// template says 5 and the override says 8, the result is 8; without the override it is 5. A piece
// without a template is read directly from its own children. Null means that no source has the
// field.
json read(const json& piece, const PieceField::Target& target) {
    const bool instance = !str(piece, "template").empty();
    if (instance) {
        const json* own = &piece;
        if (!target.child.empty()) {
            // The child path is appended as a single key, so "A/B" is looked up under overrides as
            // the one name "A/B", the same key write() uses, and not as B inside A.
            const json::json_pointer p = json::json_pointer("/overrides") / target.child;
            own = piece.contains(p) ? &piece.at(p) : nullptr;
        }
        json v = valueIn(own, target);
        if (!v.is_null()) return v;
        const json* root = templateRoot(piece);
        if (!root) return nullptr;
        const json* node = target.child.empty() ? root : childIn(const_cast<json&>(*root), target.child);
        return valueIn(node, target);
    }
    const json* node = target.child.empty() ? &piece : childIn(const_cast<json&>(piece), target.child);
    return valueIn(node, target);
}

// An instance's child is changed through its overrides, created on demand, which leaves the
// template and other instances alone. A piece without a template has the child changed in place.
void write(json& piece, const PieceField::Target& target, const json& value) {
    const bool instance = !str(piece, "template").empty();
    json* node = &piece;
    if (!target.child.empty()) {
        if (instance) {
            node = &piece["overrides"][target.child];
        } else {
            node = childIn(piece, target.child);
            // Without a template, a child that is absent is not created and the value is dropped.
            if (!node) return;
        }
    }
    if (target.component.empty()) {
        (*node)[target.field] = value;
        return;
    }
    json& c = *componentIn(*node, target.component, true);
    c[target.field] = value;
}

}  // namespace PieceFields

// Only the address of the catalog is kept, so it must outlive the document. The document starts as
// a new level, which means there is a phase from the beginning.
LevelDocument::LevelDocument(const PieceCatalog& catalog) : catalog_(&catalog) { makeNew(); }

const std::vector<LevelDocument::Theme>& LevelDocument::themes() {
    // Built once from the catalog file. Rows without a name are left out, so the "" that theme()
    // returns for no match can never equal a theme.
    static const std::vector<Theme> list = [] {
        std::vector<Theme> t;
        for (const json& row : catalogDoc().value("themes", json::array()))
            if (!str(row, "name").empty()) t.push_back({str(row, "name"), str(row, "sample")});
        return t;
    }();
    return list;
}

// Builds a camera, an empty background and one puzzle phase. The two bare entities matter later:
// setTheme recolours and replaces entities by the names "Main Camera" and "Background" and does
// not add missing ones.
void LevelDocument::makeNew(const std::string& theme) {
    scene_ = json{{"entities", json::array()}};
    json camera{{"name", "Main Camera"},
                {"tag", "MainCamera"},
                {"components", json::array({json{{"type", "Camera"}, {"orthographicSize", 6}}})},
                {"children", json::array({json{{"name", "SceneBounds"},
                                                {"components", json::array({json{{"type", "CameraSceneCollider"}}})}}})},
                {"position", json::array({0, 0, -10})}};
    scene_["entities"].push_back(camera);
    scene_["entities"].push_back(json{{"name", "Background"}});
    scene_["entities"].push_back(newPhase("PUZZLE", 1));
    history_.clear();
    if (!theme.empty()) {
        setTheme(theme);
        // setTheme records an edit. It is dropped again so that undo cannot take a new level back
        // to its unthemed state.
        history_.clear();
    }
}

bool LevelDocument::open(const json& scene, std::string& error) {
    if (!scene.is_object() || !scene.contains("entities") || !scene["entities"].is_array()) {
        error = "this is not a level: a level is {\"entities\": [...]}";
        return false;
    }
    // Only a tree the loader takes is edited: the document walks it trusting its shape (names are
    // texts, children lists), and a file edited by hand or a stranger's may have any shape.
    std::vector<std::unique_ptr<engine::Entity>> roots;
    std::vector<std::string> errors;
    // The built entities serve only as a test and are destroyed on return. The first loader error
    // is shown to the player, and the current level is still untouched at this point.
    if (!engine::SceneLoader::buildScene(scene, "level", roots, errors)) {
        error = "this level does not load" + (errors.empty() ? std::string{} : " (" + errors.front() + ")");
        return false;
    }
    // phaseCount() reads scene_, so the new scene has to be put in place before it can be counted;
    // the old one is kept to be put back when the count is 0.
    json previous = std::move(scene_);
    scene_ = scene;
    if (phaseCount() == 0) {
        scene_ = std::move(previous);
        error = "this level has no phases";
        return false;
    }
    history_.clear();
    // An unfinished drag belongs to the former level; its stored phase must not be written into
    // this one.
    gesturePhase_ = -1;
    return true;
}

// Maps phase numbers to positions in the entity list. Phases count in name order, not file order:
// with "Phase 2" at slot 2 and "Phase 1" at slot 3 the result is {3, 2}. It is worked out anew on
// each call, so it follows edits and undo without being updated. Equal names keep their file
// order.
std::vector<int> LevelDocument::phaseSlots() const {
    std::vector<int> slots;
    const json& entities = scene_["entities"];
    for (int i = 0; i < static_cast<int>(entities.size()); ++i)
        if (hasComponent(entities[i], "PhaseManager")) slots.push_back(i);
    std::stable_sort(slots.begin(), slots.end(), [&](int a, int b) {
        return phaseNameLess(str(entities[a], "name"), str(entities[b], "name"));
    });
    return slots;
}

// An index out of range throws through at(), so the public methods check the range first. The
// reference lasts only until the scene is next replaced or its entity list changes.
const json& LevelDocument::phaseEntity(int phase) const { return scene_["entities"][phaseSlots().at(phase)]; }
json& LevelDocument::phaseRef(int phase) { return scene_["entities"][phaseSlots().at(phase)]; }

// Points at the entity's slot in the file, not at the phase number. The history stores this path,
// and undoing edits in reverse order brings the list back to the layout the path was made for.
json::json_pointer LevelDocument::phasePointer(int phase) const {
    return json::json_pointer("/entities") / std::to_string(phaseSlots().at(phase));
}

std::string LevelDocument::phaseType(int phase) const {
    if (phase < 0 || phase >= phaseCount()) return {};
    const json* pm = componentIn(phaseEntity(phase), "PhaseManager");
    const std::string t = pm ? str(*pm, "phaseType") : std::string{};
    // A phase that does not state its type counts as a puzzle.
    return t.empty() ? "PUZZLE" : t;
}

engine::Vec2 LevelDocument::phaseOrigin(int phase) const {
    if (phase < 0 || phase >= phaseCount()) return {};
    return vec2Of(phaseEntity(phase).value("position", json(nullptr)), {});
}

// Returns indices into the full children list, so they can have gaps: with scenery at 1, the
// pieces may be 0 and 2. Children unknown to the catalog are left out. Removing a piece shifts the
// later indices, so callers must not keep them across edits.
std::vector<int> LevelDocument::pieces(int phase) const {
    std::vector<int> out;
    if (phase < 0 || phase >= phaseCount()) return out;
    const json& children = phaseEntity(phase).value("children", json::array());
    for (int i = 0; i < static_cast<int>(children.size()); ++i)
        if (catalog_->kindOf(children[i])) out.push_back(i);
    return out;
}

// The gate for the piece methods: it checks phase and child range and that the catalog knows the
// child. Scenery such as "N Top" strips can therefore be edited only if the catalog lists it.
bool LevelDocument::validPiece(int phase, int child) const {
    if (phase < 0 || phase >= phaseCount() || child < 0) return false;
    const json& e = phaseEntity(phase);
    return e.contains("children") && child < static_cast<int>(e["children"].size()) &&
           catalog_->kindOf(e["children"][child]) != nullptr;
}

// Does no check of its own beyond at(); callers go through validPiece first.
const json& LevelDocument::piece(int phase, int child) const { return phaseEntity(phase)["children"].at(child); }

const PieceKind* LevelDocument::kindOf(int phase, int child) const {
    return validPiece(phase, child) ? catalog_->kindOf(piece(phase, child)) : nullptr;
}

engine::Vec2 LevelDocument::piecePosition(int phase, int child) const {
    if (!validPiece(phase, child)) return {};
    return vec2Of(piece(phase, child).value("position", json(nullptr)), {});
}

float LevelDocument::pieceRotation(int phase, int child) const {
    if (!validPiece(phase, child)) return 0.0f;
    const json& r = piece(phase, child).value("rotation", json(0.0));
    return r.is_number() ? r.get<float>() : 0.0f;
}

engine::Vec2 LevelDocument::pieceScale(int phase, int child) const {
    // Unscaled is 1 by 1, so a missing scale must not fall back to zero as a position does.
    if (!validPiece(phase, child)) return {1, 1};
    return vec2Of(piece(phase, child).value("scale", json(nullptr)), {1, 1});
}

json LevelDocument::fieldValue(int phase, int child, const PieceField& field) const {
    if (!validPiece(phase, child)) return nullptr;
    // A field may be stored in several places. Setting it writes all of them, so reading the first
    // is enough; the catalog's default applies when neither the piece nor its template has a
    // value.
    json v = PieceFields::read(piece(phase, child), field.targets.front());
    return v.is_null() ? field.defaultValue : v;
}

template <class F>
bool LevelDocument::editPhase(int phase, const std::string& label, F&& change) {
    // The change works on a copy. If it returns false or leaves the copy equal, the scene and the
    // history stay as they were, and the caller gets false.
    if (phase < 0 || phase >= phaseCount()) return false;
    const json::json_pointer where = phasePointer(phase);
    json before = scene_[where];
    json after = before;
    if (!change(after) || after == before) return false;
    scene_[where] = after;
    history_.record(label, where, std::move(before), std::move(after));
    return true;
}

template <class F>
bool LevelDocument::editEntities(const std::string& label, F&& change) {
    // Used where one action touches several entities, such as renaming phases and stretching the
    // background. Recording the whole list lets a single undo restore them together.
    const json::json_pointer where("/entities");
    json before = scene_["entities"];
    json after = before;
    if (!change(after) || after == before) return false;
    scene_["entities"] = after;
    history_.record(label, where, std::move(before), std::move(after));
    return true;
}

// Tries the plain name, then a number from 2 up: with "Box" and "Box 2" taken it gives "Box 3".
// Gaps are filled, and only names within the same phase count.
std::string LevelDocument::freeName(const json& phase, const std::string& base) const {
    const json& children = phase.value("children", json::array());
    const auto taken = [&](const std::string& n) {
        return std::any_of(children.begin(), children.end(), [&](const json& c) { return str(c, "name") == n; });
    };
    if (!taken(base)) return base;
    for (int i = 2;; ++i)
        if (!taken(base + " " + std::to_string(i))) return base + " " + std::to_string(i);
}

int LevelDocument::addPiece(int phase, const std::string& kindId, engine::Vec2 at) {
    const PieceKind* kind = catalog_->find(kindId);
    if (!kind || kind->fixed || phase < 0 || phase >= phaseCount() || !kind->fitsPhase(phaseType(phase))) return -1;
    // A phase holds at most one of such a kind. Adding it again moves the existing piece to the
    // new spot and returns its index, even when it already stood there.
    if (kind->single) {
        for (int child : pieces(phase))
            if (kindOf(phase, child) == kind) return movePiece(phase, child, at) ? child : child;
    }
    int index = -1;
    // Stays empty unless the catalog row is marked as themed and the level matches a theme, so
    // other pieces keep the colours of their template.
    GroundLook look;
    if (catalogDoc().contains("pieces")) {
        for (const json& row : catalogDoc()["pieces"])
            if (str(row, "id") == kindId && row.value("themed", false))
                for (const Theme& t : themes())
                    if (t.name == theme()) look = groundLookOf(loadSample(t.sample));
    }
    editPhase(phase, "add " + kind->label, [&](json& p) {
        // The catalog's extra JSON is the starting point; template, name and position are then
        // written over it.
        json e = kind->extra.is_object() ? kind->extra : json::object();
        if (!kind->templatePath.empty()) e["template"] = kind->templatePath;
        e["name"] = freeName(p, kind->name);
        setPosition(e, at);
        if (!e.contains("template") || e["template"].is_null()) e.erase("template");
        paintGround(e, look);
        // An empty overrides object carries nothing and is not kept in the saved piece.
        if (!look.sprite.is_object() && e.contains("overrides") && e["overrides"].empty()) e.erase("overrides");
        if (!p.contains("children")) p["children"] = json::array();
        p["children"].push_back(std::move(e));
        // The new piece goes last, so the indices of existing pieces stay valid.
        index = static_cast<int>(p["children"].size()) - 1;
        return true;
    });
    return index;
}

namespace {
// The scenery that goes with a piece: "N Top" beside a piece named N.
int companionOf(const json& children, int child) {
    // The link between a piece and its scenery is the name alone, so copying or renaming a piece
    // has to carry the strip's name along.
    const std::string name = str(children[child], "name") + " Top";
    for (int i = 0; i < static_cast<int>(children.size()); ++i)
        if (i != child && str(children[i], "name") == name) return i;
    return -1;
}
}  // namespace

bool LevelDocument::removePiece(int phase, int child) {
    const PieceKind* kind = kindOf(phase, child);
    if (!kind || kind->fixed) return false;
    return editPhase(phase, "delete " + kind->label, [&](json& p) {
        json& children = p["children"];
        // The piece and its strip go in one edit. The higher index is erased first, since erasing
        // shifts everything behind it: for child 3 and strip 4 the order is 4, 3; for child 3 and
        // strip 2 it is 3, 2.
        const int top = companionOf(children, child);
        if (top > child) children.erase(children.begin() + top);
        children.erase(children.begin() + child);
        if (top >= 0 && top < child) children.erase(children.begin() + top);
        return true;
    });
}

int LevelDocument::duplicatePiece(int phase, int child) {
    const PieceKind* kind = kindOf(phase, child);
    // Fixed pieces belong to the phase, and a second piece of a single kind would break the rule
    // addPiece keeps.
    if (!kind || kind->fixed || kind->single) return -1;
    int index = -1;
    editPhase(phase, "duplicate " + kind->label, [&](json& p) {
        json& children = p["children"];
        json copy = children[child];
        // The copy lands one unit to the right, so it does not hide the original.
        const engine::Vec2 at = vec2Of(copy.value("position", json(nullptr)), {}) + engine::Vec2{1.0f, 0.0f};
        const std::string oldName = str(copy, "name");
        copy["name"] = freeName(p, kind->name);
        setPosition(copy, at);
        const int top = companionOf(children, child);
        json topCopy;
        if (top >= 0) {
            topCopy = children[top];
            // Named after the copy, so companionOf pairs the new strip with the new piece.
            topCopy["name"] = copy["name"].get<std::string>() + " Top";
            setPosition(topCopy, vec2Of(topCopy.value("position", json(nullptr)), {}) + engine::Vec2{1.0f, 0.0f});
        }
        children.push_back(std::move(copy));
        // Taken before the strip is appended, so the index returned is that of the piece.
        index = static_cast<int>(children.size()) - 1;
        if (!topCopy.is_null()) children.push_back(std::move(topCopy));
        return true;
    });
    return index;
}

namespace {
bool moveInPhase(json& p, int child, engine::Vec2 to) {
    json& children = p["children"];
    // The old position must be read before it is overwritten, as the strip moves by the
    // difference. A piece going from (2, 0) to (5, 1) takes a strip at (2, 0.5) to (5, 1.5),
    // keeping their offset.
    const engine::Vec2 from = vec2Of(children[child].value("position", json(nullptr)), {});
    setPosition(children[child], to);
    if (const int top = companionOf(children, child); top >= 0)
        setPosition(children[top], vec2Of(children[top].value("position", json(nullptr)), {}) + (to - from));
    return true;
}
}  // namespace

// Fixed pieces can be moved as well; only adding, deleting and duplicating are barred for them.
bool LevelDocument::movePiece(int phase, int child, engine::Vec2 to) {
    const PieceKind* kind = kindOf(phase, child);
    if (!kind) return false;
    return editPhase(phase, "move " + kind->label, [&](json& p) { return moveInPhase(p, child, to); });
}

bool LevelDocument::rotatePiece(int phase, int child, float degrees) {
    const PieceKind* kind = kindOf(phase, child);
    if (!kind) return false;
    return editPhase(phase, "rotate " + kind->label, [&](json& p) {
        // fmod keeps the sign of its input, so negative angles get a full turn added: -90 becomes
        // 270, and 725 becomes 5.
        double d = std::fmod(static_cast<double>(degrees), 360.0);
        if (d < 0) d += 360.0;
        p["children"][child]["rotation"] = tidy(d);
        return true;
    });
}

bool LevelDocument::scalePiece(int phase, int child, engine::Vec2 scale) {
    const PieceKind* kind = kindOf(phase, child);
    // The lower bounds are written as negated comparisons so that NaN, for which every comparison
    // is false, is refused too. Zero and negative scales fail the same test.
    if (!kind || !(scale.x > 0.01f) || !(scale.y > 0.01f) || scale.x > 100.0f || scale.y > 100.0f) return false;
    return editPhase(phase, "resize " + kind->label, [&](json& p) {
        p["children"][child]["scale"] = json::array({tidy(scale.x), tidy(scale.y), 1});
        return true;
    });
}

bool LevelDocument::setField(int phase, int child, const PieceField& field, const json& value) {
    const PieceKind* kind = kindOf(phase, child);
    if (!kind) return false;
    return editPhase(phase, "change " + field.label, [&](json& p) {
        json& piece = p["children"][child];
        // All targets are written within one edit, so one undo takes the field back everywhere.
        for (const PieceField::Target& t : field.targets) PieceFields::write(piece, t, value);
        // A polygon drawn where the template had another shape (a box) needs the shape too.
        if (field.type == PieceField::Type::Polygon)
            for (const json& row : catalogDoc().value("pieces", json::array()))
                if (str(row, "id") == kind->id)
                    for (const json& f : row.value("fields", json::array()))
                        for (const json& t : f.value("targets", json::array()))
                            if (t.contains("with") && t["with"].is_object())
                                for (auto it = t["with"].begin(); it != t["with"].end(); ++it) {
                                    // Each key under "with" is a further field of the same child
                                    // and component, written with the fixed value from the catalog
                                    // and not with the polygon.
                                    PieceField::Target extra{str(t, "child"), str(t, "component"), it.key()};
                                    PieceFields::write(piece, extra, it.value());
                                }
        return true;
    });
}

// Phases stand side by side: number 1 is at x 0, number 3 at twice kPhaseSpacing. The starting
// children come from the catalog by type, and a type without an entry gives an empty phase.
json LevelDocument::newPhase(const std::string& type, int number) const {
    const std::string name = "Phase " + std::to_string(number);
    json p{{"name", name},
           {"position", json::array({(number - 1) * kPhaseSpacing, 0})},
           {"components", json::array({json{{"type", "PhaseManager"}, {"phaseType", type}}})},
           {"children", json::array()}};
    json children = catalogDoc().value("/newPhase"_json_pointer / type, json::array());
    // The catalog's children refer to their phase through a placeholder, because its name is known
    // only here.
    replaceInStrings(children, "{phase}", name);
    p["children"] = children;
    return p;
}

// Takes the list as an argument and does not read scene_, since it runs on the copy inside an
// edit. Order by name decides the new numbers; the entities keep their slots. After "Phase 2" of
// three is removed, "Phase 3" becomes "Phase 2" and moves one spacing to the left.
void LevelDocument::renumberPhases(json& entities) const {
    std::vector<int> slots;
    for (int i = 0; i < static_cast<int>(entities.size()); ++i)
        if (hasComponent(entities[i], "PhaseManager")) slots.push_back(i);
    std::stable_sort(slots.begin(), slots.end(), [&](int a, int b) {
        return phaseNameLess(str(entities[a], "name"), str(entities[b], "name"));
    });
    for (int k = 0; k < static_cast<int>(slots.size()); ++k) {
        json& e = entities[slots[k]];
        const std::string oldName = str(e, "name");
        const std::string name = "Phase " + std::to_string(k + 1);
        // References inside the phase start with its name, so they must be changed together with
        // it. Only this phase's own tree is searched.
        if (oldName != name) rewriteRefs(e, oldName, name);
        e["name"] = name;
        e["position"] = json::array({k * kPhaseSpacing, 0});
    }
}

int LevelDocument::addPhase(const std::string& type) {
    if (type != "PUZZLE" && type != "BATTLE") return -1;
    const int n = phaseCount();
    if (n >= kMostPhases) return -1;
    // Read before the edit, because it is the scene's camera colour that tells the theme.
    const std::string look = theme();
    editEntities("add a " + std::string(type == "PUZZLE" ? "puzzle" : "battle") + " phase", [&](json& entities) {
        // Named past every phase so it sorts last, then numbered with the others.
        json p = newPhase(type, n + 1);
        entities.push_back(p);
        renumberPhases(entities);
        // Without a recognised theme the loop matches nothing, and the phase and background stay
        // plain.
        for (const Theme& t : themes())
            if (t.name == look) {
                const json sample = loadSample(t.sample);
                for (json& e : entities)
                    if (str(e, "name") == "Background") e = backgroundFor(sample, n + 1);
                const GroundLook g = groundLookOf(sample);
                // Renumbering leaves slots alone, so the phase just appended is still the last
                // entity.
                json& added = entities.back();
                for (json& c : added["children"])
                    if (str(c, "template") == "Prefabs/Puzzle/GroundBlock") paintGround(c, g);
            }
        return true;
    });
    // The former count is also the zero-based index of the new phase.
    return n;
}

bool LevelDocument::removePhase(int phase) {
    // The last remaining phase cannot be removed; open() likewise refuses a level without one.
    if (phase < 0 || phase >= phaseCount() || phaseCount() <= 1) return false;
    const int slot = phaseSlots()[phase];
    return editEntities("delete a phase", [&](json& entities) {
        entities.erase(entities.begin() + slot);
        renumberPhases(entities);
        return true;
    });
}

bool LevelDocument::movePhase(int phase, int toPhase) {
    const int n = phaseCount();
    if (phase < 0 || phase >= n || toPhase < 0 || toPhase >= n || phase == toPhase) return false;
    const std::vector<int> slots = phaseSlots();
    return editEntities("reorder the phases", [&](json& entities) {
        // The phase takes the name of its new place, so it sorts there; the ones between move up.
        json moving = entities[slots[phase]];
        const int step = toPhase > phase ? 1 : -1;
        for (int k = phase; k != toPhase; k += step) {
            json shifted = entities[slots[k + step]];
            // Slot k still has its own name when it is read here, since each step writes only the
            // slot it has finished with.
            const std::string from = str(shifted, "name"), to = str(entities[slots[k]], "name");
            rewriteRefs(shifted, from, to);
            shifted["name"] = to;
            shifted["position"] = entities[slots[k]].value("position", json::array({0, 0}));
            entities[slots[k]] = std::move(shifted);
        }
        const std::string from = str(moving, "name");
        const std::string to = "Phase " + std::to_string(toPhase + 1);
        rewriteRefs(moving, from, to);
        moving["name"] = to;
        moving["position"] = json::array({toPhase * kPhaseSpacing, 0});
        entities[slots[toPhase]] = std::move(moving);
        return true;
    });
}

// A level does not store its theme; it is recognised by a camera background colour equal to that
// of a sample. A level without a colour, or with one no sample uses, has no theme.
std::string LevelDocument::theme() const {
    const json* cam = entityNamed(scene_, "Main Camera");
    const json* c = cam ? componentIn(*cam, "Camera") : nullptr;
    const std::string colour = c ? str(*c, "backgroundColor") : std::string{};
    for (const Theme& t : themes()) {
        const json sample = loadSample(t.sample);
        const json* sc = entityNamed(sample, "Main Camera");
        const json* scc = sc ? componentIn(*sc, "Camera") : nullptr;
        if (scc && str(*scc, "backgroundColor") == colour && !colour.empty()) return t.name;
    }
    return {};
}

bool LevelDocument::setTheme(const std::string& name) {
    const Theme* theme = nullptr;
    for (const Theme& t : themes())
        if (t.name == name) theme = &t;
    if (!theme) return false;
    const json sample = loadSample(theme->sample);
    // A sample that could not be read leaves the level unchanged.
    if (!sample.contains("entities")) return false;
    const int phases = phaseCount();
    return editEntities("theme " + name, [&](json& entities) {
        const GroundLook look = groundLookOf(sample);
        for (json& e : entities) {
            const std::string n = str(e, "name");
            if (n == "Main Camera") {
                const json* sc = entityNamed(sample, "Main Camera");
                const json* scc = sc ? componentIn(*sc, "Camera") : nullptr;
                if (scc && scc->contains("backgroundColor"))
                    (*componentIn(e, "Camera", true))["backgroundColor"] = (*scc)["backgroundColor"];
            } else if (n == "Background") {
                e = backgroundFor(sample, phases);
            } else if (hasComponent(e, "PhaseManager")) {
                if (!e.contains("children")) continue;
                for (json& c : e["children"]) {
                    if (str(c, "template") == "Prefabs/Puzzle/GroundBlock") paintGround(c, look);
                    const std::string cn = str(c, "name");
                    if (cn.size() > 4 && cn.ends_with(" Top") && !look.top.is_null())
                        if (json* sr = componentIn(c, "SpriteRenderer", false)) (*sr)["color"] = look.top;
                }
            }
        }
        return true;
    });
}

// Keeps a copy of the whole phase, which later serves as the "before" of the history entry or as
// the state to return to.
void LevelDocument::beginGesture(int phase) {
    if (phase < 0 || phase >= phaseCount()) return;
    gesturePhase_ = phase;
    gestureBefore_ = phaseEntity(phase);
}

void LevelDocument::finishGesture(const std::string& label) {
    if (gesturePhase_ < 0) return;
    const json::json_pointer where = phasePointer(gesturePhase_);
    // However many live steps there were, one entry results. A drag that ends where it began
    // leaves before and after equal, and the history records nothing.
    history_.record(label, where, std::move(gestureBefore_), scene_[where]);
    gestureBefore_ = nullptr;
    gesturePhase_ = -1;
}

void LevelDocument::cancelGesture() {
    if (gesturePhase_ < 0) return;
    // Puts the copy back without touching the history, so what could be redone remains.
    scene_[phasePointer(gesturePhase_)] = std::move(gestureBefore_);
    gestureBefore_ = nullptr;
    gesturePhase_ = -1;
}

// Changes the scene in place for each step of a drag, without copying the phase or recording.
// Outside a gesture it does nothing, so no change can bypass the history.
void LevelDocument::moveLive(int child, engine::Vec2 to) {
    if (gesturePhase_ < 0 || !validPiece(gesturePhase_, child)) return;
    moveInPhase(phaseRef(gesturePhase_), child, to);
}

// Writes the field's targets but not the "with" extras that setField adds for polygons.
void LevelDocument::setFieldLive(int child, const PieceField& field, const json& value) {
    if (gesturePhase_ < 0 || !validPiece(gesturePhase_, child)) return;
    json& p = phaseRef(gesturePhase_)["children"][child];
    for (const PieceField::Target& t : field.targets) PieceFields::write(p, t, value);
}

bool LevelDocument::undo() {
    // The drag is recorded first, so this undo takes back the drag itself and not the edit before
    // it with the drag half applied.
    if (inGesture()) finishGesture("drag");
    return history_.undo(scene_);
}

bool LevelDocument::redo() {
    // Recording a drag that changed something clears the redo list, so redo then returns false; an
    // unchanged drag leaves it usable.
    if (inGesture()) finishGesture("drag");
    return history_.redo(scene_);
}
