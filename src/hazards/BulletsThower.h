#pragma once

#include <vector>

#include "platform/engine/Entity.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"
#include "platform/engine/Template.h"

class Timer;

// A turret: every `delayTime` (the first time too) it fires a projectile of the enemy army from
// its own position, flying from its child "BulletSpawn" toward its child "BulletDirection". The
// shots still in flight belong to it: they go when it goes, so the phase that clears its turret
// leaves no shot of it flying on into the next phase.
class BulletsThower final : public engine::Component {
    ENGINE_COMPONENT(BulletsThower, engine::Component)
public:
    engine::TemplatePtr bulletPrefab;
    float bulletSpeed = 0.0f;
    float delayTime = 0.0f;
    engine::Ref<engine::Entity> bulletSpawnPoint;
    engine::Ref<engine::Entity> bulletDirection;
    engine::Ref<Timer> delayTimer;
    // The shots fired and not yet gone (entries read empty once their entity is gone).
    std::vector<engine::Ref<engine::Entity>> firedBullets;

    static void reflect(engine::Reflect<BulletsThower>& r);

    void ShootBullet();
    // The unit direction from "BulletSpawn" to "BulletDirection"; zero without both.
    engine::Vec3 fireDirection() const;

protected:
    void onStart() override;
    void onDestroy() override;
};
