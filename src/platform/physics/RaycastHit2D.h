#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace engine {

// Where a ray met a collider.
struct RaycastHit2D {
    Vec2 point{};           // world point on the collider's surface
    Vec2 normal{};          // the surface's outward unit normal there
    float distance = 0.0f;  // from the ray's origin, in metres
    float fraction = 0.0f;  // distance / maxDistance
    Ref<Collider2D> collider;
    Ref<Rigidbody2D> rigidbody;  // empty for a static collider
};

}  // namespace engine
