/*
 * Adds speed times the fixed step to the local angle, signed by direction: 10 degrees per second
 * over 0.02 s turns it by 0.2 degrees.
 */
#include "hazards/Rotate.h"

#include "platform/engine/Time.h"

void Rotate::reflect(engine::Reflect<Rotate>& r) {
    r.field("rotateSpeed", &Rotate::rotateSpeed).field("rorateDirection", &Rotate::rorateDirection);
}

void Rotate::onPhysicsStep() {
    const float degrees = rotateSpeed * engine::Time::fixedDeltaTime();
    // Angles grow counter-clockwise as the camera sees the plane.
    const float turn = rorateDirection == RotateDirection::Right ? -degrees : degrees;
    entity().setLocalRotation(entity().localRotation() + turn);
}
