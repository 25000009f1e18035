/*
 * Drives component hooks as entities become active, inactive or destroyed. Two flags on each
 * component, created_ and enableNotified_, record which hooks it has had, so onCreate runs once
 * and onEnable and onDisable alternate. Flags change before their hook is called, so a hook that
 * re-enters this code finds the new state. Activation runs parents first, deactivation and
 * destruction children first.
 */
#include "platform/engine/Lifecycle.h"

#include <vector>

#include "platform/engine/Entity.h"

namespace engine {

namespace {
// Parents come before children, and an inactive entity cuts off its whole subtree. Ancestors are
// not checked here, so the caller tests activeInHierarchy on the root.
void collectActive(Entity& e, std::vector<Component*>& out) {
    if (!e.activeSelf()) return;
    for (const auto& c : e.components()) out.push_back(c.get());
    for (const auto& child : e.children()) collectActive(*child, out);
}
}  // namespace

void Lifecycle::activateTree(Entity& root) { activateForest({&root}); }

void Lifecycle::activateForest(const std::vector<Entity*>& roots) {
    std::vector<Component*> components;
    for (Entity* root : roots)
        if (root->live() && root->activeInHierarchy()) collectActive(*root, components);
    // Hooks may deactivate or destroy things: every call re-checks its own conditions.
    for (Component* c : components) {
        if (!c->created_ && c->entity().activeInHierarchy()) {
            c->created_ = true;
            c->onCreate();
        }
    }
    // A second pass, so that onCreate has run across the whole forest before this loop's first
    // onEnable.
    for (Component* c : components) {
        if (c->created_ && !c->enableNotified_ && c->isActiveAndEnabled()) {
            c->enableNotified_ = true;
            c->onEnable();
        }
    }
}

namespace {
// Hooks may add children or components while we walk: walk a copy.
std::vector<Entity*> childrenOf(const Entity& e) {
    std::vector<Entity*> out;
    for (const auto& c : e.children()) out.push_back(c.get());
    return out;
}
std::vector<Component*> componentsOf(const Entity& e) {
    std::vector<Component*> out;
    for (const auto& c : e.components()) out.push_back(c.get());
    return out;
}
}  // namespace

void Lifecycle::deactivateTree(Entity& root) {
    for (Entity* child : childrenOf(root)) deactivateTree(*child);
    for (Component* c : componentsOf(root)) {
        if (c->enableNotified_) {
            c->enableNotified_ = false;
            c->stopAllRoutines();
            c->onDisable();
        }
    }
}

void Lifecycle::componentAdded(Component& c) {
    // A component skipped here keeps created_ false, and activateForest creates it later.
    if (!c.entity().live() || !c.entity().activeInHierarchy()) return;
    c.created_ = true;
    c.onCreate();
    // Tested after onCreate, which may have disabled the component or already caused its onEnable.
    if (!c.enableNotified_ && c.isActiveAndEnabled()) {
        c.enableNotified_ = true;
        c.onEnable();
    }
}

void Lifecycle::componentEnableChanged(Component& c) {
    // Before creation nothing is reported; the activation that creates the component checks its
    // enabled state itself.
    if (!c.created_) return;
    if (c.isActiveAndEnabled() && !c.enableNotified_) {
        c.enableNotified_ = true;
        c.onEnable();
    } else if (!c.isActiveAndEnabled() && c.enableNotified_) {
        c.enableNotified_ = false;
        c.onDisable();
    }
}

void Lifecycle::destroyComponent(Component& c) {
    if (!c.isAlive()) return;
    if (c.enableNotified_) {
        c.enableNotified_ = false;
        c.onDisable();
    }
    if (c.created_) c.onDestroy();
    // After the hooks, so routines started in them are stopped as well.
    c.stopAllRoutines();
    c.markDead();
}

void Lifecycle::destroyTree(Entity& root) {
    for (Entity* child : childrenOf(root)) destroyTree(*child);
    for (Component* c : componentsOf(root)) destroyComponent(*c);
    // Marked dead after its children and components, whose hooks therefore run first; nothing is
    // freed here.
    root.markDead();
}

}  // namespace engine
