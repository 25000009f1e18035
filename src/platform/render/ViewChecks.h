#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "render/RenderItem.h"

namespace engine {

// Tells an entity when it has left every camera's view. An entity counts as in view when any
// active, enabled renderer of its subtree (its own or a descendant's) overlaps any camera's view:
// a projectile or a character whose pictures hang on child entities is in view through them.
// When an entity that was in view is in none, every active and enabled component of it gets
// onLeaveView once. It is told again only after it came back into view and left again. An entity
// first seen out of view was never in it and is told nothing; so is one whose view history was
// restarted (Entity::restartViewCheck: it was placed somewhere new) until it has been in view
// again. One whose subtree stops drawing (inactive, disabled, destroyed) is forgotten without a
// call. Runs from bounds, so headless runs get the same calls.
class ViewChecks final {
public:
    // One frame: the views of every camera and every renderer drawn (in tree order). Without any
    // camera nothing is decided: the state waits for the next frame with one.
    void update(std::span<const Bounds> views, std::span<const RenderItem> items);
    void clear() { tracked_.clear(); }

private:
    struct Tracked {
        std::shared_ptr<const LifeToken> token;  // keeps the key's address from being reused
        Ref<Entity> entity;
        bool inView = false;
        std::uint64_t seenInFrame = 0;
        std::uint32_t viewEpoch = 0;  // the entity's restart count when last looked at
        std::size_t slot = 0;         // its place in this frame's list
    };

    // Records that a picture of entity's subtree was drawn this frame, visible or not.
    void see(Entity& entity, bool visible, std::vector<std::pair<Tracked*, bool>>& now);
    static void notifyLeft(Entity& entity);

    // Keyed by the entity's life token: unique while the entry holds it, unlike an address.
    std::map<const LifeToken*, Tracked> tracked_;
    std::uint64_t frame_ = 0;
};

}  // namespace engine
