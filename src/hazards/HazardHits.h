#pragma once

#include "platform/engine/Entity.h"
#include "platform/engine/Event.h"

class Character;

// Tells who listens which hazard touched which soldier: a trap or laser hurting one, a turret's
// shot hitting one, a soldier setting off a spawn trap. The hazard named is the one placed in the
// level, the nearest entity tagged "Trap" that holds the part that touched (a blade names its blade
// trap). Level tools listen (the level probe); the game itself does not.
class HazardHits final {
public:
    HazardHits() = delete;

    static engine::Event<const engine::Entity&, const Character&>& touched();
    // `part` is the entity of the hazard's component that touched the soldier.
    static void report(const engine::Entity& part, const Character& soldier);
    // The placed hazard a part belongs to: the nearest entity tagged "Trap" from the part up, or the
    // part itself when none is.
    static const engine::Entity& hazardOf(const engine::Entity& part);
};
