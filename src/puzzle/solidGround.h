#pragma once

#include "platform/engine/Entity.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"

namespace engine {
class SpriteRenderer;
}

// A block of solid ground whose picture (the child "Sprite", drawn tiled or sliced so its size is
// free of the picture's) sits `margin` inside the block on every side.
class solidGround final : public engine::Component {
    ENGINE_COMPONENT(solidGround, engine::Component)
public:
    engine::Ref<engine::SpriteRenderer> solidSprite;
    float margin = 0.05f;

    static void reflect(engine::Reflect<solidGround>& r) { r.field("margin", &solidGround::margin); }

    // Call again after the block's scale changes.
    void update_sprite();

protected:
    void onStart() override;
};
