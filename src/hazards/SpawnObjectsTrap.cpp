#include "hazards/SpawnObjectsTrap.h"

#include "characters/Character.h"
#include "hazards/HazardHits.h"
#include "level/GameManager.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"

namespace {
// Optional look of a fired trap: its armature plays this once, if it has it.
constexpr const char* kFiredAnimation = "Fired";
}  // namespace

void SpawnObjectsTrap::reflect(engine::Reflect<SpawnObjectsTrap>& r) {
    r.field("objectsToSpawn", &SpawnObjectsTrap::objectsToSpawn).field("activated", &SpawnObjectsTrap::activated);
}

void SpawnObjectsTrap::onTriggerEnter(engine::Collider2D& other) { touchedBy(other); }

void SpawnObjectsTrap::onContact(engine::Collision2D& collision) {
    if (engine::Collider2D* other = collision.collider.get()) touchedBy(*other);
}

void SpawnObjectsTrap::touchedBy(engine::Collider2D& other) {
    if (activated || !other.entity().compareTag("Character")) return;
    const Character* character = other.entity().getComponent<Character>();
    if (!character || character->selfFaction != GameManager::Faction::PlayerArmy) return;
    activated = true;
    HazardHits::report(entity(), *character);
    ActiveTrap();
}

void SpawnObjectsTrap::ActiveTrap() {
    const engine::Vec3 at = entity().position();
    for (const engine::TemplatePtr& source : objectsToSpawn) {
        if (!source) continue;
        engine::Entity* spawned = engine::World::current().instantiate(source, at, 0.0f);
        if (!spawned) continue;
        spawnedObjects.emplace_back(spawned);
        // It stands its ground and fights what comes into range; StartChasing gives a character
        // that never had InitData its registry lists, timer and animation links first.
        if (Character* character = spawned->getComponent<Character>()) character->StartChasing(false);
    }
    if (auto* anim = entity().getComponentInChildren<engine::SkeletonAnimation>();
        anim && anim->hasAnimation(kFiredAnimation))
        anim->play(kFiredAnimation);
}

void SpawnObjectsTrap::onDestroy() {
    for (const engine::Ref<engine::Entity>& spawned : spawnedObjects)
        if (engine::Entity* e = spawned.get()) e->destroy();
    spawnedObjects.clear();
}
