#pragma once

#include "platform/engine/Entity.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"

namespace engine {
class Camera;
class Collider2D;
class Rigidbody2D;
}  // namespace engine

// Lets the player drag its entity (the rope's hook) with the primary pointer. A drag starts only
// when the pointer goes down inside the entity's own collider; the body then eases toward the
// pointer by move-position, so solid colliders stop it like any other body. A pointer that
// outruns the hook by more than maxDistance lets go of it.
class DragableObject final : public engine::Component {
    ENGINE_COMPONENT(DragableObject, engine::Component)
public:
    engine::Ref<engine::Rigidbody2D> bodyToMove;
    bool isDragged = false;
    engine::Ref<engine::Camera> mainCam;
    engine::Ref<engine::Collider2D> thisCollider;
    bool locked = false;
    float dragSpeed = 0.2f;
    float maxDistance = 2.0f;

    static void reflect(engine::Reflect<DragableObject>& r);

    void trackMouse(engine::Vec2 mousePos);
    void setLocked(bool state) { locked = state; }
    bool isDragging() const { return isDragged; }

    // The primary pointer's point in the play plane, through `camera` (the main camera taken at
    // start; the current main camera once that one is gone); false without any camera.
    static bool pointerWorldPoint(const engine::Ref<engine::Camera>& camera, engine::Vec2& out);

protected:
    void onStart() override;
    void onFrame() override;
};
