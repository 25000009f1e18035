#include "level/CheckpointManager.h"

#include "characters/Character.h"

namespace {

// Half the height of the character's origin above its feet: the origin is lifted by it so that
// characters of different sizes stand on the same line.
float footLift(const engine::Entity& character) {
    const engine::Entity* foot = character.findChild("FootPosition");
    if (!foot) return 0.0f;
    return 0.5f * (character.position().y - foot->position().y);
}

}  // namespace

void CheckpointManager::onStart() {
    if (const engine::Entity* point = entity().findChild("GartheredPoint")) {
        const engine::Vec3 p = point->position();
        currentSlotPos = {p.x, p.y};
    }
}

engine::Vec3 CheckpointManager::getSlotPos(engine::Entity& character) {
    const engine::Vec3 slot{currentSlotPos.x, currentSlotPos.y + footLift(character), 0.0f};
    currentSlotPos.x -= characterSpace;
    return slot;
}

void CheckpointManager::pickCharacter(engine::Entity& character) {
    const engine::Vec3 slot = getSlotPos(character);
    Character* c = character.getComponent<Character>();
    if (!c) return;
    c->moveToTargetPoint = slot;
    c->StartTrackingMove();
}
