#pragma once

#include "platform/engine/Entity.h"
#include "platform/engine/Reflect.h"

// Spins its entity about the z axis at `rotateSpeed` degrees per second of physics time:
// `Right` clockwise as the camera sees it, `Left` counter-clockwise.
class Rotate final : public engine::Component {
    ENGINE_COMPONENT(Rotate, engine::Component)
public:
    enum class RotateDirection { Left = 0, Right = 1 };

    float rotateSpeed = 10.0f;
    RotateDirection rorateDirection = RotateDirection::Right;

    static void reflect(engine::Reflect<Rotate>& r);

protected:
    void onPhysicsStep() override;
};
