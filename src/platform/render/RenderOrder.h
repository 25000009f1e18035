#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/render/Renderer.h"

namespace engine {

class Scene;

// The renderers of both scenes in the order they draw: by sortingOrder, equal orders in tree order
// (the active scene's roots, then the persistent scene's, each tree parent first). Kept between
// frames instead of sorted every frame: a root whose tree changed (an entity added, removed,
// re-parented, switched on or off, a component added or removed) has its renderers filed again
// and merged with the others; a renderer whose sortingOrder changed is moved to its new place.
// Disabled renderers stay filed (enabling one changes no place): readers skip what is not active
// and enabled when they use it.
//
// Each entry also lists the entities the view checks follow for it: those of its own entity and
// its ancestors that carry a component with a leave-view hook, nearest first.
class RenderOrder final {
public:
    struct Entry {
        Renderer* renderer = nullptr;
        int key = 0;                        // its sortingOrder when filed
        std::uint32_t root = 0;             // its root's file
        std::uint32_t rank = 0;             // its place in its root's tree order
        std::uint32_t watchersFirst = 0;    // in the root file's watcher list
        std::uint32_t watcherCount = 0;
        Entity* nearestWatcher = nullptr;  // the first of watchers(), nullptr when none
    };

    // Brings the order up to date with the scenes (the active one first). Cheap when nothing
    // changed: one look at each root and at each renderer's sortingOrder.
    void refresh(const Scene& active, const Scene& persistent);

    std::span<const Entry> entries() const { return entries_; }
    std::span<Entity* const> watchers(const Entry& entry) const {
        const RootFile& file = *files_[entry.root];
        return {file.watchers.data() + entry.watchersFirst, entry.watcherCount};
    }

private:
    struct RootFile {
        const Entity* root = nullptr;
        const Scene* scene = nullptr;
        std::uint64_t stamp = 0;  // of the root's tree index it was filed from
        std::uint32_t ordinal = 0;
        std::vector<Entity*> watchers;
    };

    bool before(const Entry& a, const Entry& b) const;
    void fileRoot(RootFile& file, std::uint32_t slot, const std::vector<Component*>& renderers,
                  std::vector<Entry>& out);

    std::vector<std::unique_ptr<RootFile>> files_;  // by slot; a freed slot is nullptr
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t> previousRoots_;  // the slots in root order, as last refreshed
    std::vector<Entry> entries_;
    // Scratch of refresh().
    std::vector<std::uint32_t> seen_;
    std::vector<std::uint32_t> roots_;
    std::vector<Entry> added_;
    std::vector<Entry> merged_;
};

}  // namespace engine
