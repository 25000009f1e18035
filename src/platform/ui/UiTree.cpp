/*
 * Flattens the canvases' entity trees into lists of placed graphics. Each placement is derived
 * from the parent's on the way down, so an entity is laid out once per walk. Drawing and hit
 * testing share this walk, and differ in the `drawing` flag and the direction they read the list.
 */
#include "platform/ui/UiTree.h"

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/UIGraphic.h"
#include "platform/ui/UiLayout.h"

namespace engine {

std::vector<Canvas*> UiTree::canvases(const World& world) {
    std::vector<Canvas*> list = world.findObjectsOfType<Canvas>();
    // Must be stable: canvases of equal sortingOrder keep the order they were found in. Orders 5,
    // 0, 5 come out as the second, first, third canvas.
    std::stable_sort(list.begin(), list.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return list;
}

void UiTree::visit(const Entity& entity, const UiPlacement& placement, bool drawing, std::vector<UiItem>& out) {
    for (const UIGraphic* g : entity.getComponents<UIGraphic>())
        if (g->enabled()) out.push_back({g, placement});
    for (const auto& child : entity.children()) {
        // An inactive child drops its whole subtree, while a disabled graphic drops only itself.
        if (!child->activeSelf() || child->getComponent<Canvas>()) continue;  // a nested canvas draws on its own
        visit(*child, UiLayout::child(placement, *child, drawing), drawing, out);
    }
}

void UiTree::collect(const Canvas& canvas, Vec2 outputSize, bool drawing, std::vector<UiItem>& out) {
    visit(canvas.entity(), UiLayout::root(canvas, outputSize), drawing, out);
}

void UiTree::collectAll(const World& world, Vec2 outputSize, bool drawing, std::vector<UiItem>& out) {
    for (const Canvas* canvas : canvases(world)) collect(*canvas, outputSize, drawing, out);
}

const UIGraphic* UiTree::raycast(const World& world, Vec2 outputSize, Vec2 pixel) {
    std::vector<UiItem> items;
    collectAll(world, outputSize, false, items);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->graphic->raycastTarget) continue;
        // A widget squashed flat has no local point, so the search goes on to what lies beneath
        // it.
        const std::optional<Vec2> local = it->placement.toLocal(pixel);
        if (local && it->graphic->hitTest(*local, it->placement)) return it->graphic;
    }
    return nullptr;
}

}  // namespace engine
