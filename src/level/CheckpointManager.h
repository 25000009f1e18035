#pragma once

#include "platform/engine/Entity.h"
#include "platform/engine/Math.h"
#include "platform/engine/Reflect.h"

// The far end of a puzzle phase's rope: every soldier that comes off the rope is given the next
// place of a line that grows to the left from the child "GartheredPoint", and walks there.
class CheckpointManager final : public engine::Component {
    ENGINE_COMPONENT(CheckpointManager, engine::Component)
public:
    engine::Vec2 currentSlotPos{};
    float characterSpace = 0.2f;

    static void reflect(engine::Reflect<CheckpointManager>& r) {
        r.field("characterSpace", &CheckpointManager::characterSpace);
    }

    // Gives the character its place in the line and sends it walking there.
    void pickCharacter(engine::Entity& character);
    // The next place of the line, raised by half the character's height above its feet; consumed.
    engine::Vec3 getSlotPos(engine::Entity& character);

protected:
    void onStart() override;
};
