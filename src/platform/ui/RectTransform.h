#pragma once

#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Reflect.h"
#include "platform/render/Rect.h"
#include "platform/ui/UiRect.h"

namespace engine {

// Where a UI entity sits inside its parent's rect, in reference units with y up:
//   anchorMin / anchorMax  fractions of the parent's rect (0, 0 bottom-left; 1, 1 top-right).
//                          Equal anchors pin a point; different ones stretch with the parent.
//   sizeDelta              the rect's size minus the anchors' span (the size itself when the
//                          anchors are equal; 0, 0 with anchors 0..1 fills the parent)
//   pivot                  the fraction of the rect that anchoredPosition places, and the point
//                          the entity's local scale and rotation turn about
//   anchoredPosition       the pivot's offset from its place between the anchors
// So a centred box of 300x80 is the default anchors with sizeDelta [300, 80], "stretch to parent"
// is anchors [0, 0]..[1, 1] with sizeDelta [0, 0], and a button in the top-right corner is anchors
// and pivot [1, 1] with a negative anchoredPosition for its margin. The entity's local position
// adds to anchoredPosition (so position tweens slide UI too). An entity under a canvas without a
// RectTransform fills its parent's rect.
class RectTransform final : public Component {
    ENGINE_COMPONENT(RectTransform, Component)
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100.0f, 100.0f};

    static void reflect(Reflect<RectTransform>& r);

    // Fills the parent's rect, less a margin on every side.
    void stretch(float margin = 0.0f);
    // Pins anchors and pivot to the same point of the parent (a corner, an edge's middle).
    void pinTo(Vec2 anchor, Vec2 position, Vec2 size);

    // This rect inside a parent rect, both in the parent's frame, before scale and rotation.
    UiRect rectIn(const UiRect& parent) const;
    // The pivot's point in the parent's frame for that parent rect.
    Vec2 pivotIn(const UiRect& parent) const;

    // Where the entity is on the output now, worked out from its canvas (nothing when it is
    // under no canvas). The box around it when scaled or turned.
    std::optional<UiRect> canvasRect() const;  // in its canvas's reference units
    std::optional<Rect> pixelRect() const;     // in output pixels
};

}  // namespace engine
