#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/render/RenderOrder.h"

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
//
// Only entities that carry a component with a leave-view hook are followed (the render order
// lists them with each renderer), and a renderer's bounds are worked out only while one of them
// is not yet known to be in view this frame: a character in view costs the bounds of its first
// picture in view, not of all its parts. An entity's history starts with the first frame it has
// such a component: one given its hook while in view is told only after a frame in view with it.
class ViewChecks final {
public:
    // One frame: the views of every camera and the renderers in draw order. `drawn` holds the
    // bounds of each entry when the frame was drawn (else empty: they are worked out where
    // needed). Without any camera nothing is decided: the state waits for the next frame with one.
    void update(std::span<const Bounds> views, const RenderOrder& order, std::span<const Bounds> drawn);
    // Forgets every history: everyone counts as not yet seen.
    void clear() { lastFrame_ = 0; }

private:
    static void notifyLeft(Entity& entity);

    // The history lives in each entity (Entity::viewMark_), stamped with the frame it was last met
    // in. Frames are numbered across all view checks of the process, so a stamp is never taken
    // for another's; an entity not met in this one's previous frame starts afresh.
    static inline std::uint64_t framesEver_ = 0;
    std::uint64_t lastFrame_ = 0;
    std::vector<Entity*> met_;  // this frame's entities in the order first met (scratch)
};

}  // namespace engine
