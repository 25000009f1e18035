#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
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

    // What refresh() has done so far: roots filed (anew or again, each a walk of its renderers),
    // roots whose tree index was built again but whose renderers and followed entities came out
    // as filed (kept, nothing merged: a component that only started or found it has no hook of a
    // kind changes no picture), renderers moved for a new sortingOrder, and merges of the kept
    // order with either. A refresh with nothing changed adds none of them.
    struct Work {
        std::uint64_t refreshes = 0;
        std::uint64_t rootsFiled = 0;
        std::uint64_t rootsRechecked = 0;
        std::uint64_t renderersMoved = 0;
        std::uint64_t merges = 0;
    };
    const Work& work() const { return work_; }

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
        // In rank order: each renderer filed and its list in watchers (first, count).
        std::vector<Renderer*> renderers;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> lists;
    };

    bool before(const Entry& a, const Entry& b) const;
    // Whether filing the root again from `renderers` would give what `file` holds.
    bool filedAlike(const RootFile& file, const std::vector<Component*>& renderers);
    void fileRoot(RootFile& file, std::uint32_t slot, const std::vector<Component*>& renderers,
                  std::vector<Entry>& out);

    std::vector<std::unique_ptr<RootFile>> files_;  // by slot; a freed slot is nullptr
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t> previousRoots_;  // the slots in root order, as last refreshed
    std::vector<Entry> entries_;
    Work work_;
    // Scratch of refresh().
    std::vector<std::uint32_t> seen_;
    std::vector<std::uint32_t> roots_;
    std::vector<Entry> added_;
    std::vector<Entry> merged_;
    RootFile probe_;  // filedAlike's
    std::vector<Entry> probeEntries_;
};

}  // namespace engine
