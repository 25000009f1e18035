/*
 * Fires a bullet each time its timer runs out and destroys the bullets still alive when it is
 * destroyed itself. onStart finds the two children that give the aim and connects the timer to the
 * "ShootBullet" message, which reflect binds to the method; the two spellings must agree. Each
 * shot is kept as a reference in firedBullets, the list onDestroy works through.
 */
#include "hazards/BulletsThower.h"

#include "characters/Bullets.h"
#include "core/Timer.h"
#include "level/GameManager.h"
#include "platform/engine/World.h"

namespace {
constexpr const char* kSpawnChild = "BulletSpawn";
constexpr const char* kDirectionChild = "BulletDirection";
}  // namespace

void BulletsThower::reflect(engine::Reflect<BulletsThower>& r) {
    r.field("bulletPrefab", &BulletsThower::bulletPrefab)
        .field("bulletSpeed", &BulletsThower::bulletSpeed)
        .field("delayTime", &BulletsThower::delayTime)
        .message("ShootBullet", &BulletsThower::ShootBullet);
}

void BulletsThower::onStart() {
    bulletSpawnPoint = entity().findChild(kSpawnChild);
    bulletDirection = entity().findChild(kDirectionChild);
    Timer& timer = entity().addComponent<Timer>();
    delayTimer = &timer;
    timer.SetWaitTime(delayTime);
    // Without a usable delay the timer has said so. A repeating timer restarts itself whenever it
    // has run out, started or not, so it is neither made repeating nor connected: the turret stays
    // silent rather than firing every frame.
    if (delayTime <= 0.0f) return;
    timer.isOneShot = false;
    timer.Connect(&entity(), "ShootBullet");
    timer.StartTimer(0.0f);
}

// A unit vector from the spawn child to the direction child, worked out anew at each shot so it
// follows them if they move. Offsets of (3, 4) give (0.6, 0.8); a missing child or two at nearly
// the same point give zero, which avoids dividing by zero.
engine::Vec3 BulletsThower::fireDirection() const {
    const engine::Entity* from = bulletSpawnPoint.get();
    const engine::Entity* to = bulletDirection.get();
    if (!from || !to) return {};
    const engine::Vec3 delta = to->position() - from->position();
    const float length = delta.magnitude();
    return length < 1e-5f ? engine::Vec3{} : delta * (1.0f / length);
}

void BulletsThower::ShootBullet() {
    if (!bulletPrefab) return;
    engine::Entity* shot = engine::World::current().instantiate(bulletPrefab, entity().position(), 0.0f);
    if (!shot) return;
    // Drops references to bullets that are gone, so the list does not grow with every shot fired.
    std::erase_if(firedBullets, [](const engine::Ref<engine::Entity>& e) { return e.empty(); });
    // Recorded before the component check, so an instance without Bullets is still cleaned up in
    // onDestroy.
    firedBullets.emplace_back(shot);
    Bullets* bullet = shot->getComponent<Bullets>();
    if (!bullet) return;
    bullet->selfFaction = GameManager::Faction::EnemyArmy;
    bullet->shooter = &entity();
    const engine::Vec3 dir = fireDirection();
    // Only x and y are passed on: at speed 5 the direction (0.6, 0.8) adds (3, 4).
    bullet->AddVelocity({dir.x * bulletSpeed, dir.y * bulletSpeed});
}

void BulletsThower::onDestroy() {
    for (const engine::Ref<engine::Entity>& shot : firedBullets)
        if (engine::Entity* e = shot.get()) e->destroy();
    firedBullets.clear();
}
