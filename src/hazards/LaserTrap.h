#pragma once

#include <vector>

#include "platform/engine/Entity.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"

namespace engine {
class Collider2D;
class LineRenderer;
}  // namespace engine

// A laser beam shot every frame from the entity along its up direction. The beam ends on the
// first solid ground or character it meets, whoever that is; a soldier of the player's army it
// ends on is hurt, and then ignored by this laser for `invisibleTime`.
class LaserTrap final : public engine::Component {
    ENGINE_COMPONENT(LaserTrap, engine::Component)
public:
    float invisibleTime = 0.1f;
    engine::Ref<engine::LineRenderer> lineRenderer;
    engine::Ref<engine::Entity> hitFx;
    std::vector<engine::Ref<engine::Collider2D>> invisibilityColliders;

    static void reflect(engine::Reflect<LaserTrap>& r);

    // A soldier's grace is over: the oldest entry leaves (all share one wait time).
    void OnInvisibleTimerTimeout();

    // Casts the beam and hurts what it ends on (every frame).
    void UpdateBeam();

protected:
    void onStart() override;
    void onFrame() override;
    // Gone from every camera's view, the laser is gone for good.
    void onLeaveView() override;
};
