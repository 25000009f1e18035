#include "platform/ui/UiLayout.h"

#include <vector>

#include "platform/engine/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISelectable.h"

namespace engine {

Vec2 UiLayout::outputSize() {
    // The render system's size is current even before its first frame (a resize, a test that
    // changed the headless size); the screen's is only brought up to date as a frame is drawn.
    if (World::exists())
        if (const RenderSystem* render = World::current().system<RenderSystem>()) return render->outputSize();
    return Screen::size();
}

Canvas* UiLayout::canvasOf(const Entity& entity) {
    for (const Entity* e = &entity; e; e = e->parent())
        if (Canvas* canvas = e->getComponent<Canvas>()) return canvas;
    return nullptr;
}

UiPlacement UiLayout::root(const Canvas& canvas, Vec2 outputSize) {
    const CanvasSpace space = canvas.space(outputSize);
    return {space.rootRect(), UiMatrix::identity(), space.toPixels()};
}

UiPlacement UiLayout::child(const UiPlacement& parent, const Entity& entity, bool drawing) {
    const RectTransform* rt = entity.getComponent<RectTransform>();
    if (!rt) return parent;
    Vec2 scale = entity.localScale().xy();
    if (drawing)
        if (const UISelectable* s = entity.getComponent<UISelectable>();
            s && s->state() == UISelectable::State::Pressed)
            scale *= s->pressedScale;
    const UiMatrix local = UiMatrix::aroundPivot(rt->pivotIn(parent.rect), entity.localRotation(), scale);
    return {rt->rectIn(parent.rect), parent.toCanvas * local, parent.toPixels * local};
}

std::optional<UiPlacement> UiLayout::place(const Entity& entity, Vec2 outputSize) {
    std::vector<const Entity*> chain;  // from the entity up to its canvas
    const Canvas* canvas = nullptr;
    for (const Entity* e = &entity; e; e = e->parent()) {
        if ((canvas = e->getComponent<Canvas>())) break;
        chain.push_back(e);
    }
    if (!canvas || !canvas->isActiveAndEnabled()) return std::nullopt;
    UiPlacement p = root(*canvas, outputSize);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = child(p, **it, false);
    return p;
}

}  // namespace engine
