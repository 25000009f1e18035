/*
 * Tracks one load: where reading stands, what went wrong, which entity references wait, and how
 * deep and large the tree has grown. Errors are collected rather than thrown, each prefixed with
 * the current place. References are queued while entities are built, then resolveRefs() looks up
 * their paths and hands the targets to their callbacks, so it must run while the queued fields
 * still exist. Both bounds share limitReached_, so passing either one makes both counters refuse
 * from then on.
 */
#include "platform/engine/LoadContext.h"

#include <algorithm>

#include "platform/engine/Entity.h"

namespace engine {

Entity* RefScope::resolve(const std::string& path) const {
    if (root) return root->findChild(path);
    if (!sceneRoots || path.empty()) return nullptr;
    const auto slash = path.find('/');
    // "Level/Phase 1" picks the root "Level" and searches it for "Phase 1"; without a slash the
    // root itself is the answer. The first root of that name decides, even if its search fails.
    const std::string first = path.substr(0, slash);
    for (const auto& r : *sceneRoots)
        if (r->name() == first) return slash == std::string::npos ? r.get() : r->findChild(path.substr(slash + 1));
    return nullptr;
}

std::string LoadContext::where() const {
    std::string w = file_;
    if (!entityPath_.empty()) w += ": entity '" + entityPath_ + "'";
    if (!component_.empty()) w += ": " + component_ + (field_.empty() ? "" : "." + field_);
    return w;
}

void LoadContext::error(const std::string& problem) { errors_.push_back(where() + ": " + problem); }

void LoadContext::deferRef(const void* field, std::string path, std::function<std::string(Entity*)> assign) {
    cancelRef(field);
    // Scope and place are stored now because both may have changed by the time the reference is
    // resolved.
    pending_.push_back({field, std::move(path), std::move(assign), scope_, where()});
}

void LoadContext::cancelRef(const void* field) {
    std::erase_if(pending_, [&](const PendingRef& p) { return p.field == field; });
}

void LoadContext::resolveRefs() {
    for (PendingRef& p : pending_) {
        Entity* target = p.scope ? p.scope->resolve(p.path) : nullptr;
        if (!target) {
            errors_.push_back(p.where + ": no entity at \"" + p.path + "\"");
            continue;
        }
        if (std::string problem = p.assign(target); !problem.empty()) errors_.push_back(p.where + ": " + problem);
    }
    pending_.clear();
}

bool LoadContext::enterTemplate(const std::string& path) {
    if (std::find(templateStack_.begin(), templateStack_.end(), path) != templateStack_.end()) return false;
    templateStack_.push_back(path);
    return true;
}

// Call only after enterTemplate() returned true, since a refused path was never pushed.
void LoadContext::leaveTemplate() { templateStack_.pop_back(); }

bool LoadContext::enterNesting() {
    if (limitReached_) return false;
    if (nesting_ >= kMostNesting) {
        limitReached_ = true;
        error("entities and templates are nested more than " + std::to_string(kMostNesting) + " deep");
        return false;
    }
    ++nesting_;
    return true;
}

bool LoadContext::countEntity() {
    if (limitReached_) return false;
    if (entities_ >= kMostEntities) {
        limitReached_ = true;
        error("more than " + std::to_string(kMostEntities) + " entities in one load");
        return false;
    }
    ++entities_;
    return true;
}

}  // namespace engine
