#pragma once

#include <vector>

#include "platform/engine/World.h"
#include "platform/ui/UiPlacement.h"

namespace engine {

class Canvas;
class UIGraphic;

// One graphic with its placement. Lists of them live for one call (a frame's hit test, one
// drawing), never longer, so the plain pointer cannot outlive what it points to.
struct UiItem {
    const UIGraphic* graphic;
    UiPlacement placement;
};

// The UI as it is drawn: the canvases in order (sortingOrder, then tree order), and each one's
// active, enabled graphics in tree order, parents first. Hit tests read the same list backwards,
// so what is drawn on top is what the pointer hits.
class UiTree final {
public:
    UiTree() = delete;

    static std::vector<Canvas*> canvases(const World& world);
    // `drawing` includes the squeeze of pressed buttons (see UiLayout::child).
    static void collect(const Canvas& canvas, Vec2 outputSize, bool drawing, std::vector<UiItem>& out);
    static void collectAll(const World& world, Vec2 outputSize, bool drawing, std::vector<UiItem>& out);
    // The topmost graphic that catches the pointer at this pixel, or nullptr.
    static const UIGraphic* raycast(const World& world, Vec2 outputSize, Vec2 pixel);

private:
    static void visit(const Entity& entity, const UiPlacement& placement, bool drawing, std::vector<UiItem>& out);
};

}  // namespace engine
