#include "platform/render/ViewChecks.h"

#include "platform/engine/Entity.h"

namespace engine {

namespace {
bool insideAny(const Bounds& box, std::span<const Bounds> views) {
    for (const Bounds& view : views)
        if (box.overlaps(view)) return true;
    return false;
}
}  // namespace

void ViewChecks::update(std::span<const Bounds> views, const RenderOrder& order, std::span<const Bounds> drawn) {
    if (views.empty()) return;
    const std::uint64_t previous = lastFrame_;
    const std::uint64_t frame = ++framesEver_;
    lastFrame_ = frame;
    // Which followed entities are in view now: each renderer counts for those of its own entity
    // and its ancestors, nearest first, in the order they were first met. One met before in this
    // frame has had all those above it met too (and, once visible, made visible): the walk stops
    // there.
    met_.clear();
    const std::span<const RenderOrder::Entry> entries = order.entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const RenderOrder::Entry& entry = entries[i];
        // The nearest followed entity already in view this frame: so are all above it, nothing to
        // learn from this picture.
        if (!entry.nearestWatcher) continue;
        if (const Entity::ViewMark& nearest = entry.nearestWatcher->viewMark_;
            nearest.seenInFrame == frame && nearest.visibleNow)
            continue;
        if (!entry.renderer->isActiveAndEnabled()) continue;
        const std::span<Entity* const> watchers = order.watchers(entry);
        const Bounds bounds = drawn.empty() ? entry.renderer->worldBounds() : drawn[i];
        const bool visible = !bounds.isEmpty() && insideAny(bounds, views);
        for (Entity* e : watchers) {
            Entity::ViewMark& mark = e->viewMark_;
            if (mark.seenInFrame == frame) {
                if (!visible || mark.visibleNow) break;
                mark.visibleNow = true;
                continue;
            }
            if (previous == 0 || mark.seenInFrame != previous || mark.viewEpoch != e->viewEpoch()) {
                // Not drawn last frame, or placed somewhere new: what it saw before no longer counts.
                mark.inView = false;
                mark.viewEpoch = e->viewEpoch();
            }
            mark.seenInFrame = frame;
            mark.visibleNow = visible;
            met_.push_back(e);
        }
    }

    std::vector<Ref<Entity>> left;
    for (Entity* e : met_) {
        Entity::ViewMark& mark = e->viewMark_;
        if (mark.inView && !mark.visibleNow) left.emplace_back(e);
        mark.inView = mark.visibleNow;
    }
    met_.clear();
    // Called after the bookkeeping: a hook may move, hide or destroy things.
    for (const Ref<Entity>& entity : left)
        if (entity) notifyLeft(*entity);
}

void ViewChecks::notifyLeft(Entity& entity) {
    std::vector<Ref<Component>> components;
    for (const auto& c : entity.components()) components.emplace_back(c.get());
    for (const Ref<Component>& c : components)
        if (c && c->isActiveAndEnabled()) c->onLeaveView();
}

}  // namespace engine
