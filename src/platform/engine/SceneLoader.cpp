/*
 * Turns scene and template documents into trees of entities with components. buildEntity makes one
 * entity and comes back to itself through addChildren; an object with a "template" key goes to
 * buildInstance, which builds the template's tree and then lays the instance's values over it. The
 * LoadContext carried through the calls holds the current file, entity path, field and reference
 * scope, so these must be set before a step that may report an error. Errors are collected while
 * building goes on. The outermost buildScene or buildTemplate resolves references last, once the
 * entities they name exist, and drops the whole result if the context has failed.
 */
#include "platform/engine/SceneLoader.h"

#include <map>
#include <nlohmann/json.hpp>

#include "platform/engine/JsonNumber.h"
#include "platform/engine/LoadContext.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflect.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TemplateData.h"
#include "platform/engine/World.h"

namespace engine {

namespace {
// A key missing from this list is reported as unknown by applyProperties. The last four pass
// through there without effect, since buildEntity and buildInstance read them.
const char* const kEntityKeys[] = {"name",  "active",     "layer",    "tag",       "position", "rotation",
                                   "scale", "components", "children", "template", "overrides"};

bool isEntityKey(const std::string& key) {
    for (const char* k : kEntityKeys)
        if (key == k) return true;
    return false;
}

std::string joinPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// Each failure is reported and gives layer 0, so the caller has a layer to set either way. A
// number such as -1 reads well as an integer but is refused by the range test.
int layerFromJson(const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_number()) {
        int v = -1;
        if (jsonToInteger(j, v).empty() && v >= 0 && v < LayerTable::kCount) return v;
        ctx.error("layer " + j.dump() + " is outside 0 to 31");
        return 0;
    }
    if (j.is_string()) {
        const int layer = LayerMask::NameToLayer(j.get<std::string>());
        if (layer >= 0) return layer;
        ctx.error("no layer is named \"" + j.get<std::string>() + "\"");
        return 0;
    }
    ctx.error("layer is a name or a number");
    return 0;
}
}  // namespace

// When the file cannot be read or parsed, roots keeps what it held; buildScene is what clears it.
bool SceneLoader::buildSceneFile(const std::string& file, std::vector<std::unique_ptr<Entity>>& roots) {
    nlohmann::json doc;
    std::string error;
    if (!Resources::readJsonFile(file, doc, error)) {
        Log::error(error);
        return false;
    }
    return buildScene(doc, file, roots);
}

bool SceneLoader::buildScene(const nlohmann::json& doc, const std::string& file,
                             std::vector<std::unique_ptr<Entity>>& roots) {
    std::vector<std::string> errors;
    const bool ok = buildScene(doc, file, roots, errors);
    for (const std::string& e : errors) Log::error(e);
    return ok;
}

// Gives all of the scene or nothing: when it returns false, roots is empty. The errors list is
// replaced, not added to.
bool SceneLoader::buildScene(const nlohmann::json& doc, const std::string& file,
                             std::vector<std::unique_ptr<Entity>>& roots, std::vector<std::string>& errors) {
    roots.clear();
    LoadContext ctx(file);
    if (!doc.is_object() || !doc.contains("entities") || !doc["entities"].is_array()) {
        ctx.error("a scene is {\"entities\": [ ... ]}");
    } else {
        for (const auto& [key, value] : doc.items())
            if (key != "entities") ctx.error("unknown key \"" + key + "\"");
        auto scope = std::make_shared<RefScope>();
        // The scope points at the caller's vector, which is still empty here and fills in the loop
        // below, so resolveRefs has to wait until the loop is done.
        scope->sceneRoots = &roots;
        ctx.setScope(scope);
        for (const auto& entry : doc["entities"])
            if (auto e = buildEntity(entry, "", ctx)) roots.push_back(std::move(e));
        ctx.resolveRefs();
    }
    errors = ctx.errors();
    if (ctx.failed()) roots.clear();
    return !ctx.failed();
}

std::unique_ptr<Entity> SceneLoader::buildTemplate(const Template& source) {
    LoadContext ctx(source.file);
    ctx.setReadOnce(&source.readOnce);
    // The template counts as entered before its contents are built, so an instance inside it that
    // names the same path is reported by buildInstance as containing itself.
    ctx.enterTemplate(source.path);
    auto scope = std::make_shared<RefScope>();
    ctx.setScope(scope);
    std::unique_ptr<Entity> root = buildEntity(source.root, "", ctx);
    // The root exists only after buildEntity returns, yet the deferred references start from it,
    // so it is set between building and resolving.
    scope->root = root.get();
    ctx.resolveRefs();
    for (const std::string& e : ctx.errors()) Log::error(e);
    if (ctx.failed()) return nullptr;
    return root;
}

std::unique_ptr<Entity> SceneLoader::buildEntity(const nlohmann::json& j, const std::string& parentPath,
                                                 LoadContext& ctx) {
    if (ctx.limitReached()) return nullptr;
    ctx.setEntityPath(parentPath);
    ctx.setField({}, {});
    // The guard lives until this function returns, so it spans the recursion through buildInstance
    // and addChildren.
    const NestingLevel level(ctx);
    if (!level) return nullptr;
    if (!j.is_object()) {
        ctx.setEntityPath(parentPath);
        ctx.setField({}, {});
        ctx.error("an entity is a JSON object");
        return nullptr;
    }
    // Branches off before countEntity, because the nested buildEntity call on the template's root
    // does the counting for an instance.
    if (j.contains("template")) return buildInstance(j, parentPath, ctx);

    std::string name = "Entity";
    // A name that is not a string leaves "Entity" here and is reported by applyProperties, which
    // otherwise does nothing with the name of a plain entity.
    if (auto it = j.find("name"); it != j.end() && it->is_string()) name = it->get<std::string>();
    if (!ctx.countEntity()) return nullptr;
    auto entity = std::make_unique<Entity>(name);
    const std::string path = joinPath(parentPath, name);
    ctx.setEntityPath(path);
    ctx.setField({}, {});
    applyProperties(*entity, j, ctx, false);
    if (auto it = j.find("overrides"); it != j.end()) ctx.error("\"overrides\" belongs to a template instance");
    if (auto it = j.find("components"); it != j.end()) applyComponents(*entity, *it, ctx, false);
    if (auto it = j.find("children"); it != j.end()) {
        // addChildren takes the path of the parent from the context.
        ctx.setEntityPath(path);
        addChildren(*entity, *it, ctx);
    }
    return entity;
}

std::unique_ptr<Entity> SceneLoader::buildInstance(const nlohmann::json& j, const std::string& parentPath,
                                                   LoadContext& ctx) {
    // File, scope and read-once state are swapped for the template's own while its contents are
    // built, then put back for the instance's values.
    const std::string outerFile = ctx.file();
    const std::shared_ptr<RefScope> outerScope = ctx.scope();
    ctx.setEntityPath(parentPath);
    ctx.setField({}, {});
    if (!j["template"].is_string()) {
        ctx.error("\"template\" is a resource path");
        return nullptr;
    }
    const std::string templatePath = j["template"].get<std::string>();
    // Holding this pointer keeps the document and its readOnce alive while buildEntity walks them,
    // even if the cache lets the template go.
    const TemplatePtr source = Resources::loadTemplate(templatePath);
    if (!source) {
        // Named after the instance that asks for it, so the file's author finds the line.
        if (j.contains("name") && j["name"].is_string())
            ctx.setEntityPath(joinPath(parentPath, j["name"].get<std::string>()));
        ctx.error("no template at \"" + templatePath + "\"");
        return nullptr;
    }
    if (!ctx.enterTemplate(templatePath)) {
        ctx.error("template \"" + templatePath + "\" contains itself");
        return nullptr;
    }

    // The template's own contents, with paths inside it resolved against the instance.
    auto scope = std::make_shared<RefScope>();
    ReadOnce* const outerReadOnce = ctx.readOnce();
    ctx.setFile(source->file);
    ctx.setScope(scope);
    ctx.setReadOnce(&source->readOnce);
    // The empty parent path makes error paths start at the template's root, in keeping with the
    // file named in the context. References found inside are not resolved here but wait for the
    // outermost caller, so an override of null below can still cancel one.
    std::unique_ptr<Entity> entity = buildEntity(source->root, "", ctx);
    scope->root = entity.get();
    ctx.leaveTemplate();
    ctx.setFile(outerFile);
    ctx.setScope(outerScope);
    ctx.setReadOnce(outerReadOnce);
    // Checked only after the outer state is back, so a template that fails to build leaves the
    // context fit for the next sibling.
    if (!entity) return nullptr;

    // The instance's own values, written in (and resolved against) the outer file.
    if (auto it = j.find("name"); it != j.end() && it->is_string()) entity->setName(it->get<std::string>());
    const std::string path = joinPath(parentPath, entity->name());
    ctx.setEntityPath(path);
    ctx.setField({}, {});
    applyProperties(*entity, j, ctx, true);
    if (auto it = j.find("components"); it != j.end()) applyComponents(*entity, *it, ctx, true);
    if (auto it = j.find("overrides"); it != j.end()) {
        if (!it->is_object()) {
            ctx.error("\"overrides\" maps child paths to entity values");
        } else {
            for (const auto& [childPath, values] : it->items()) {
                // Serves the error messages and also addChildren below, which uses it as the
                // parent path.
                ctx.setEntityPath(joinPath(path, childPath));
                ctx.setField({}, {});
                // Looked up before the instance's own "children" are added, so an override cannot
                // reach those.
                Entity* target = entity->findChild(childPath);
                if (!target) {
                    ctx.error("the template \"" + templatePath + "\" has no child \"" + childPath + "\"");
                    continue;
                }
                if (!values.is_object()) {
                    ctx.error("an override is an entity object");
                    continue;
                }
                applyProperties(*target, values, ctx, true);
                if (auto c = values.find("components"); c != values.end()) applyComponents(*target, *c, ctx, true);
                if (auto c = values.find("children"); c != values.end()) addChildren(*target, *c, ctx);
            }
        }
    }
    if (auto it = j.find("children"); it != j.end()) {
        ctx.setEntityPath(path);
        addChildren(*entity, *it, ctx);
    }
    return entity;
}

// Writes only the keys present, so an override leaves the template's other values alone. A value
// of the wrong kind is reported and the property stays as it was, except for layer, which becomes
// 0.
void SceneLoader::applyProperties(Entity& e, const nlohmann::json& j, LoadContext& ctx, bool isOverride) {
    for (const auto& [key, value] : j.items()) {
        if (!isEntityKey(key)) {
            ctx.error("unknown key \"" + key + "\"");
            continue;
        }
        if (key == "name") {
            if (!value.is_string()) ctx.error("name is a string");
            else if (isOverride) e.setName(value.get<std::string>());
        } else if (key == "active") {
            if (!value.is_boolean()) ctx.error("active is true or false");
            else {
                // The field is written directly, so the cached active state and the tree index
                // have to be marked out of date by hand.
                e.active_ = value.get<bool>();
                e.invalidateActive();
                e.markIndexStale();
            }
        } else if (key == "layer") {
            e.setLayer(layerFromJson(value, ctx));
        } else if (key == "tag") {
            if (!value.is_string()) ctx.error("tag is a string");
            else e.setTag(value.get<std::string>());
        } else if (key == "position") {
            Vec3 p;
            if (auto err = FieldCodec<Vec3>::read(value, p, ctx); !err.empty()) ctx.error("position: " + err);
            else e.setLocalPosition(p);
        } else if (key == "rotation") {
            float degrees = 0.0f;
            if (!jsonToFloat(value, degrees)) ctx.error("rotation is a number of degrees");
            else e.setLocalRotation(degrees);
        } else if (key == "scale") {
            Vec3 s{1, 1, 1};
            if (auto err = FieldCodec<Vec3>::read(value, s, ctx); !err.empty()) ctx.error("scale: " + err);
            else e.setLocalScale(value.is_array() && value.size() == 2 ? Vec3{s.x, s.y, 1.0f} : s);
        }
    }
}

// Without merge each entry creates a component. With merge an entry first looks for a component
// the entity already has and creates one only if there is none left to match.
void SceneLoader::applyComponents(Entity& e, const nlohmann::json& list, LoadContext& ctx, bool merge) {
    if (!list.is_array()) {
        ctx.error("\"components\" is a list");
        return;
    }
    std::map<const TypeInfo*, std::size_t> seen;  // the n-th entry of a type meets the n-th component
    for (const auto& entry : list) {
        ctx.setField({}, {});
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            ctx.error("a component is {\"type\": \"Name\", fields...}");
            continue;
        }
        const std::string typeName = entry["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::find(typeName);
        if (!type) {
            ctx.error("unknown component \"" + typeName + "\"");
            continue;
        }
        Component* target = nullptr;
        if (merge) {
            // With components A, B, A, the second A entry gets skip 1: the first A lowers it to 0,
            // B is passed over without counting, and the last A is taken. A third A entry finds
            // none and is appended. Types are compared exactly, so a derived type does not match
            // its base.
            std::size_t skip = seen[type]++;
            for (const auto& c : e.components_)
                if (&c->typeInfo() == type && skip-- == 0) {
                    target = c.get();
                    break;
                }
        }
        if (!target) {
            // registerComponent sets no factory for a type that is abstract or has no default
            // constructor.
            if (!type->factory) {
                ctx.error("component \"" + typeName + "\" cannot be created on its own");
                continue;
            }
            std::unique_ptr<Component> made = type->factory();
            made->entity_ = &e;
            target = made.get();
            e.components_.push_back(std::move(made));
        }
        applyFields(*target, entry, ctx);
    }
    // Cleared so that later errors about the entity do not name the last component's field.
    ctx.setField({}, {});
}

// Fields not named keep their value, be it the constructor's or the template's. A bad field is
// reported and the rest are still loaded.
void SceneLoader::applyFields(Component& c, const nlohmann::json& j, LoadContext& ctx) {
    const TypeInfo& type = c.typeInfo();
    for (const auto& [key, value] : j.items()) {
        if (key == "type") continue;
        ctx.setField(type.name, key);
        // Handled ahead of the registered fields, so a field registered under this name would not
        // be reached.
        if (key == "enabled") {
            if (!value.is_boolean()) ctx.error("expected true or false");
            else c.enabled_ = value.get<bool>();
            continue;
        }
        const FieldInfo* field = type.findField(key);
        if (!field) {
            ctx.setField(type.name, {});
            ctx.error("no field \"" + key + "\"");
            continue;
        }
        // For a Ref field an empty answer means only that the lookup was deferred; whether the
        // path leads to an entity shows in resolveRefs.
        if (std::string problem = field->load(c, value, ctx); !problem.empty()) ctx.error(problem);
    }
}

void SceneLoader::addChildren(Entity& e, const nlohmann::json& list, LoadContext& ctx) {
    if (!list.is_array()) {
        ctx.error("\"children\" is a list");
        return;
    }
    // Copied because buildEntity moves the context's path to each child and its descendants; the
    // siblings need the parent's path, and the caller gets it back at the end.
    const std::string path = ctx.entityPath();
    for (const auto& entry : list) {
        // An entry that builds nothing is left out, and its siblings are still built.
        if (auto child = buildEntity(entry, path, ctx)) {
            child->linkParent(&e);
            e.children_.push_back(std::move(child));
        }
    }
    ctx.setEntityPath(path);
}

}  // namespace engine
