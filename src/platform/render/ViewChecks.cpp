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

void ViewChecks::see(Entity& entity, bool visible, std::vector<std::pair<Tracked*, bool>>& now) {
    auto token = entity.lifeToken();
    auto [it, added] = tracked_.try_emplace(token.get());
    Tracked& t = it->second;
    if (added) t = Tracked{std::move(token), Ref<Entity>(entity), false, 0, entity.viewEpoch(), 0};
    if (t.viewEpoch != entity.viewEpoch()) {
        // Placed somewhere new: what it saw before no longer counts.
        t.viewEpoch = entity.viewEpoch();
        t.inView = false;
    }
    if (t.seenInFrame != frame_) {
        t.seenInFrame = frame_;
        t.slot = now.size();
        now.emplace_back(&t, visible);
    } else if (visible) {
        now[t.slot].second = true;
    }
}

void ViewChecks::update(std::span<const Bounds> views, std::span<const RenderItem> items) {
    if (views.empty()) return;
    ++frame_;
    // Which entities are in view now: each renderer counts for its own entity and for every
    // ancestor, in the order they were first met.
    std::vector<std::pair<Tracked*, bool>> now;
    for (const RenderItem& item : items) {
        const bool visible = !item.bounds.isEmpty() && insideAny(item.bounds, views);
        for (Entity* e = &item.renderer->entity(); e; e = e->parent()) see(*e, visible, now);
    }
    std::erase_if(tracked_, [this](const auto& entry) { return entry.second.seenInFrame != frame_; });

    std::vector<Ref<Entity>> left;
    for (auto& [entry, inView] : now) {
        if (entry->inView && !inView) left.push_back(entry->entity);
        entry->inView = inView;
    }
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
