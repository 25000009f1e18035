#include "render/ViewChecks.h"

#include "engine/Entity.h"

namespace engine {

namespace {
bool insideAny(const Bounds& box, std::span<const Bounds> views) {
    for (const Bounds& view : views)
        if (box.overlaps(view)) return true;
    return false;
}
}  // namespace

void ViewChecks::update(std::span<const Bounds> views, std::span<const RenderItem> items) {
    if (views.empty()) return;
    const std::uint64_t previous = lastFrame_;
    const std::uint64_t frame = ++framesEver_;
    lastFrame_ = frame;
    // Which entities are in view now: each renderer counts for its own entity and for every
    // ancestor, in the order they were first met. An ancestor met before in this frame has had
    // all of its own ancestors met too (and, once visible, made visible): the walk stops there.
    met_.clear();
    for (const RenderItem& item : items) {
        const bool visible = !item.bounds.isEmpty() && insideAny(item.bounds, views);
        for (Entity* e = &item.renderer->entity(); e; e = e->parent()) {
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
