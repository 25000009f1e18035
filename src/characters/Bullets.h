#pragma once

#include "level/GameManager.h"
#include "platform/engine/Entity.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"

namespace engine {
class Collider2D;
}

// A projectile of an archer or a turret: flies in a straight line and hurts the first character of
// the other side it touches; scenery tagged "Objects" stops it before that.
class Bullets final : public engine::Component {
    ENGINE_COMPONENT(Bullets, engine::Component)
public:
    engine::Vec2 velocity{};
    GameManager::Faction selfFaction = GameManager::Faction::PlayerArmy;
    int damage = 1;
    bool destroyOnHitCharacter = true;
    bool hit = false;
    // The turret that fired it (empty for an archer's arrow): a hit on a soldier is that hazard's.
    engine::Ref<engine::Entity> shooter;

    static void reflect(engine::Reflect<Bullets>& r);

    // Replaces the velocity and turns the first child (the visual) to point along it.
    void AddVelocity(engine::Vec2 value);
    void MoveByVelocity();

protected:
    void onPhysicsStep() override;
    void onTriggerEnter(engine::Collider2D& other) override;
    void onLeaveView() override;
};
