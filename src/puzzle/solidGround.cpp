#include "puzzle/solidGround.h"

#include "platform/render/SpriteRenderer.h"

void solidGround::onStart() {
    if (engine::Entity* child = entity().findChild("Sprite"))
        solidSprite = child->getComponent<engine::SpriteRenderer>();
    update_sprite();
}

void solidGround::update_sprite() {
    if (!solidSprite) return;
    const engine::Vec3 scale = entity().localScale();
    // A block with no extent along an axis has no picture to inset; leave the size alone rather
    // than divide by zero.
    if (scale.x == 0.0f || scale.y == 0.0f) return;
    // The sprite inherits the block's scale, so its own size is the inset picture over that scale.
    solidSprite->size = {(scale.x - 2.0f * margin) / scale.x, (scale.y - 2.0f * margin) / scale.y};
}
