/*
 * Flattens an entity tree into lists of components, in one parent-first walk that skips inactive
 * entities with all below them. Lists by type are filtered from the full list when first asked
 * for.
 */
#include "platform/engine/TreeIndex.h"

#include "platform/engine/Entity.h"

namespace engine {

namespace {
void walk(const Entity& e, TreeIndex& out) {
    if (!e.activeSelf()) return;
    for (const auto& c : e.components()) {
        Component* component = c.get();
        out.all.push_back(component);
        if (!component->started()) out.starts.push_back(component);
        if (component->mayHavePhysicsStep()) out.physics.push_back(component);
        if (component->mayHaveFrame()) out.frame.push_back(component);
        if (component->hadRoutines()) out.routines.push_back(component);
    }
    for (const auto& child : e.children()) walk(*child, out);
}
}  // namespace

void TreeIndex::build(const Entity& root, TreeIndex& out) {
    static std::uint64_t builds = 0;
    out.stamp = ++builds;
    out.all.clear();
    out.starts.clear();
    out.physics.clear();
    out.frame.clear();
    out.routines.clear();
    // These lists point at components of the former tree, so they go with it.
    out.byType_.clear();
    walk(root, out);
}

const std::vector<Component*>& TreeIndex::ofType(const TypeInfo& type) {
    for (const auto& [t, list] : byType_)
        if (t == &type) return list;
    std::vector<Component*> list;
    for (Component* c : all)
        if (c->typeInfo().isA(type)) list.push_back(c);
    // Growing byType_ moves its lists, so a returned reference holds only until another type is
    // requested or build runs.
    byType_.emplace_back(&type, std::move(list));
    return byType_.back().second;
}

}  // namespace engine
