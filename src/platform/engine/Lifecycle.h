#pragma once

#include <vector>

namespace engine {

class Entity;
class Component;

// The engine's side of the component hooks: the only code that calls onCreate, onEnable,
// onDisable and onDestroy, so their order lives in one place (see Component.h).
class Lifecycle final {
public:
    Lifecycle() = delete;

    // A tree became live or active: onCreate for every component not yet created, in tree order,
    // then onEnable for every component that is now active and enabled.
    static void activateTree(Entity& root);
    // The same over several trees at once (a scene's roots): all onCreate before any onEnable.
    static void activateForest(const std::vector<Entity*>& roots);
    // A tree stopped being active: onDisable, children first.
    static void deactivateTree(Entity& root);
    static void componentAdded(Component& component);
    static void componentEnableChanged(Component& component);
    // Destruction proper: onDisable and onDestroy children first, then every entity and
    // component of the tree reads as dead. The caller frees the memory.
    static void destroyTree(Entity& root);
    static void destroyComponent(Component& component);
};

}  // namespace engine
