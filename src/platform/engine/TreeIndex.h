#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Entity;
struct TypeInfo;

// What the frame needs of one root entity's tree, kept by the root and made again only after
// something in the tree changed (an entity added, removed, moved elsewhere or switched on or off,
// a component added or removed, a component found to have no hook of a kind). Each list is in
// tree order, parent first, over the entities reachable through active ones, exactly as a walk of
// the tree would meet them: the frame's passes and findObjectsOfType read these lists instead of
// walking thousands of entities several times a frame. Who is actually called is still decided
// at the call (enabled, active, alive), so the lists may hold a few that will not be.
struct TreeIndex {
    std::vector<Component*> all;
    std::vector<Component*> starts;    // not started yet
    std::vector<Component*> physics;   // may have onPhysicsStep
    std::vector<Component*> frame;     // may have onFrame
    std::vector<Component*> routines;  // have started a routine at some time
    // Unique to each build across the process: whoever keeps something worked out from a tree
    // knows by it whether the tree changed since.
    std::uint64_t stamp = 0;
    // Passes reading these lists right now (Scene::forEachRootIndex): the index must not be made
    // again under them, which would clear the lists they walk (a debug build stops it).
    int readers = 0;

    // The components of a type (and its subtypes), made on first request.
    const std::vector<Component*>& ofType(const TypeInfo& type);

    static void build(const Entity& root, TreeIndex& out);

private:
    std::vector<std::pair<const TypeInfo*, std::vector<Component*>>> byType_;
};

}  // namespace engine
