/*
 * Walks up from the touching part to the nearest entity tagged "Trap" and raises one shared event,
 * created on first use, with it and the soldier.
 */
#include "hazards/HazardHits.h"

engine::Event<const engine::Entity&, const Character&>& HazardHits::touched() {
    static engine::Event<const engine::Entity&, const Character&> event;
    return event;
}

const engine::Entity& HazardHits::hazardOf(const engine::Entity& part) {
    for (const engine::Entity* e = &part; e; e = e->parent())
        if (e->compareTag("Trap")) return *e;
    return part;
}

void HazardHits::report(const engine::Entity& part, const Character& soldier) {
    touched().raise(hazardOf(part), soldier);
}
