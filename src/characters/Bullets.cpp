/*
 * Carries a projectile forward on each physics step and settles what it touches. The shooter sets
 * damage, faction and velocity after creating it; the first enemy character touched takes the
 * damage, and scenery or leaving the view destroys it.
 */
#include "characters/Bullets.h"

#include <cmath>

#include "characters/Character.h"
#include "hazards/HazardHits.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider2D.h"

namespace {
constexpr float kRadiansToDegrees = 57.29578f;
}

void Bullets::reflect(engine::Reflect<Bullets>& r) {
    r.field("selfFaction", &Bullets::selfFaction)
        .field("damage", &Bullets::damage)
        .field("destroyOnHitCharacter", &Bullets::destroyOnHitCharacter);
}

void Bullets::AddVelocity(engine::Vec2 value) {
    velocity = value;
    // Only the visual turns; the root keeps the shooter's rotation, which the flight follows.
    if (entity().childCount() > 0)
        entity().child(0)->setLocalRotation(std::atan2(value.y, value.x) * kRadiansToDegrees);
}

void Bullets::MoveByVelocity() {
    engine::Entity& self = entity();
    // The velocity is in the root's frame: (10, 0) on a root turned 90 degrees gives (0, 0.2) in a
    // step of 0.02 seconds.
    const engine::Vec2 step = (velocity * engine::Time::fixedDeltaTime()).rotated(self.rotation());
    self.setPosition(self.position() + engine::Vec3(step, 0.0f));
}

void Bullets::onPhysicsStep() {
    if (velocity.sqrMagnitude() >= engine::kEqualityEpsilonSq) MoveByVelocity();
}

void Bullets::onTriggerEnter(engine::Collider2D& other) {
    // One bullet hurts one character; contacts after its hit are ignored.
    if (hit) return;
    engine::Entity& touched = other.entity();
    if (touched.compareTag("Character")) {
        Character* character = touched.getComponentInParent<Character>();
        if (character && character->selfFaction != selfFaction) {
            if (destroyOnHitCharacter) entity().destroy();
            hit = true;
            // Reported before the damage, so a hit that GetHurt ignores is still counted.
            if (const engine::Entity* turret = shooter.get(); turret && character->selfFaction == GameManager::Faction::PlayerArmy)
                HazardHits::report(*turret, *character);
            character->GetHurt(damage);
        }
    }
    if (touched.compareTag("Objects")) entity().destroy();
}

void Bullets::onLeaveView() { entity().destroy(); }
