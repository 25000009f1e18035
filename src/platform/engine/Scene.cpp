/*
 * Holds a scene's ordered list of owned root entities. Names and slash paths are looked up from
 * this list, and a root enters or leaves it only while no walk over the roots is running.
 */
#include "platform/engine/Scene.h"

#include <algorithm>
#include <cassert>

namespace engine {

Scene::Scene(std::string name, std::string path, int buildIndex)
    : name_(std::move(name)), path_(std::move(path)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

Entity* Scene::findRoot(std::string_view name) const {
    for (const auto& r : roots_)
        if (r->name() == name) return r.get();
    return nullptr;
}

Entity* Scene::find(std::string_view path) const {
    const auto slash = path.find('/');
    // For "Room/Chest/Lid" the root "Room" is found first and "Chest/Lid" goes to its findChild.
    // Of two roots with the same name, the earlier one is searched.
    Entity* root = findRoot(path.substr(0, slash));
    if (!root || slash == std::string_view::npos) return root;
    return root->findChild(path.substr(slash + 1));
}

Entity& Scene::addRoot(std::unique_ptr<Entity> entity) {
    assert(walks_ == 0 && "a root added to a scene while a pass walks its roots");
    entity->linkParent(nullptr);
    entity->scene_ = this;
    roots_.push_back(std::move(entity));
    return *roots_.back();
}

std::unique_ptr<Entity> Scene::removeRoot(const Entity& entity) {
    assert(walks_ == 0 && "a root removed from a scene while a pass walks its roots");
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == &entity; });
    // An entity that is no root of this scene gives null and changes nothing.
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<Entity> out = std::move(*it);
    roots_.erase(it);
    out->scene_ = nullptr;
    Entity::noteTreeChange();
    return out;
}

}  // namespace engine
