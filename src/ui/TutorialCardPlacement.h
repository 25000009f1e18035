#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Reflect.h"
#include "platform/render/Rect.h"

// Keeps a tutorial card of a level off what it explains: the card sits across the top of the
// screen, and moves to the bottom while the phase's flag (its checkpoint area), the rope's hook
// or the rope's start would be under it there; back up once the top is clear again. Where both
// places cover something, the one that covers less. The card's own RectTransform is moved.
class TutorialCardPlacement final : public engine::Component {
    ENGINE_COMPONENT(TutorialCardPlacement, engine::Component)
public:
    float topMargin = 110.0f;    // reference units from the top edge to the card
    float bottomMargin = 24.0f;  // from the bottom edge

    static void reflect(engine::Reflect<TutorialCardPlacement>& r) {
        r.field("topMargin", &TutorialCardPlacement::topMargin).field("bottomMargin", &TutorialCardPlacement::bottomMargin);
    }

    // What the player must see in the level now, in output pixels.
    static std::vector<engine::Rect> thingsToKeepInSight();
    bool atBottom() const { return atBottom_; }
    // Chooses the place now (also done every frame).
    void place();

protected:
    void onEnable() override { place(); }
    void onFrame() override { place(); }

private:
    void moveTo(bool bottom);
    // The card's box on the output at the top or the bottom, unfolded.
    engine::Rect boxAt(bool bottom);

    bool atBottom_ = false;
};
