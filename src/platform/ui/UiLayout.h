#pragma once

#include <optional>

#include "platform/engine/Entity.h"
#include "platform/ui/UiPlacement.h"

namespace engine {

class Canvas;

// Lays UI entities out on the output: a canvas's root rect, then every RectTransform inside its
// parent's, down the tree. Needs nothing drawn, so hit tests and headless tests get the same
// rects as the screen.
class UiLayout final {
public:
    UiLayout() = delete;

    // The output's size in pixels now: the render system's, or the screen's without one.
    static Vec2 outputSize();
    // The canvas an entity is laid out in: its own, or its nearest ancestor's. nullptr if none.
    static Canvas* canvasOf(const Entity& entity);

    // The entity's placement, or nothing when it is under no active, enabled canvas.
    static std::optional<UiPlacement> place(const Entity& entity, Vec2 outputSize);
    // A canvas's root.
    static UiPlacement root(const Canvas& canvas, Vec2 outputSize);
    // A child of an entity placed at `parent`. `drawing` adds the squeeze of a pressed button,
    // which hit tests leave out so a press at a button's very edge still counts on release.
    static UiPlacement child(const UiPlacement& parent, const Entity& entity, bool drawing);
};

}  // namespace engine
