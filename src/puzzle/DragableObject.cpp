/*
 * Turns pointer input into movement of a physics body. Each frame the pointer becomes a world
 * point, trackMouse updates isDragged from presses and releases, and only then is the body moved,
 * so a press acts in the same frame. Until onStart has fetched a collider, no press can start a
 * drag.
 */
#include "puzzle/DragableObject.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"

void DragableObject::reflect(engine::Reflect<DragableObject>& r) {
    r.field("bodyToMove", &DragableObject::bodyToMove)
        .field("dragSpeed", &DragableObject::dragSpeed)
        .field("maxDistance", &DragableObject::maxDistance);
}

bool DragableObject::pointerWorldPoint(const engine::Ref<engine::Camera>& camera, engine::Vec2& out) {
    const engine::Camera* through = camera ? camera.get() : engine::Camera::main();
    if (!through) return false;
    out = through->screenToWorld(engine::Input::pointerPosition());
    return true;
}

void DragableObject::onStart() {
    mainCam = engine::Camera::main();
    thisCollider = getComponent<engine::Collider2D>();
}

void DragableObject::onFrame() {
    if (locked) return;
    engine::Vec2 pointer;
    if (!pointerWorldPoint(mainCam, pointer)) return;
    trackMouse(pointer);
    if (!isDragged) return;

    const engine::Vec2 here = entity().position().xy();
    // Reach is measured from this entity, not from bodyToMove; once dropped here, the drag needs a
    // new press on the collider.
    if (engine::Vec2::distance(here, pointer) > maxDistance) {
        isDragged = false;
        return;
    }
    // A share of the remaining gap per frame: at 0.2, a pointer 1 unit away gives a target 0.2
    // closer. The clamp keeps the target from passing the pointer or backing away.
    const float t = std::clamp(dragSpeed, 0.0f, 1.0f);
    if (engine::Rigidbody2D* body = bodyToMove.get()) body->movePosition(here + (pointer - here) * t);
}

void DragableObject::trackMouse(engine::Vec2 mousePos) {
    if (engine::Input::getPointerDown()) {
        // A press on a button over the play field belongs to the button, not to the hook below it.
        if (engine::EventSystem::pressTakenByUI()) return;
        const engine::Collider2D* collider = thisCollider.get();
        if (collider && collider->overlapPoint(mousePos)) isDragged = true;
    } else if (engine::Input::getPointerUp()) {
        isDragged = false;
        if (engine::Rigidbody2D* body = bodyToMove.get()) body->setVelocity({0.0f, 0.0f});
    }
}
