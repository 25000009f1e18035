#pragma once

#include <cassert>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Entity.h"

namespace engine {

// One loaded scene: an ordered list of root entities. The world holds the active scene and the
// persistent scene, whose entities survive scene loads.
class Scene final {
public:
    Scene(std::string name, std::string path, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    // The scene file's path relative to the assets folder ("scenes/Level 3.json").
    const std::string& path() const { return path_; }
    // Index in the build's scene list; -1 for scenes outside it.
    int buildIndex() const { return buildIndex_; }

    const std::vector<std::unique_ptr<Entity>>& roots() const { return roots_; }
    Entity* findRoot(std::string_view name) const;
    // "Root/Child/..." from this scene's top level.
    Entity* find(std::string_view path) const;

    Entity& addRoot(std::unique_ptr<Entity> entity);
    std::unique_ptr<Entity> removeRoot(const Entity& entity);

    // Each root and its index of its tree (made again first where stale), in root order. The
    // visitor must not add or remove roots, nor change a tree and then look it up again while it
    // reads its index (a debug build stops both).
    template <class F>
    void forEachRootIndex(F&& visit) const {
        const Walk walk(*this);
        for (const auto& root : roots_) {
            TreeIndex& index = root->treeIndex();
            const Reading reading(index);
            visit(*root, index);
        }
    }

private:
    // Marks a walk over the roots: a pass that changes the list it walks would skip a root or
    // read a freed one, so addRoot and removeRoot assert there is none.
    class Walk final {
    public:
        explicit Walk(const Scene& scene) : scene_(scene) { ++scene_.walks_; }
        ~Walk() { --scene_.walks_; }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

    private:
        const Scene& scene_;
    };
    mutable int walks_ = 0;
    // Marks a pass reading one root's index (see TreeIndex::readers).
    class Reading final {
    public:
        explicit Reading(TreeIndex& index) : index_(index) { ++index_.readers; }
        ~Reading() { --index_.readers; }
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;

    private:
        TreeIndex& index_;
    };

    std::string name_;
    std::string path_;
    int buildIndex_;
    std::vector<std::unique_ptr<Entity>> roots_;
};

}  // namespace engine
