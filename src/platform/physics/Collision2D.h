#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace engine {

// What onContact hands each side when two solid colliders start touching.
struct Collision2D {
    Ref<Collider2D> collider;     // the other collider
    Ref<Rigidbody2D> rigidbody;   // the other collider's body; empty when it is static
    Ref<Collider2D> ownCollider;  // this side's collider (an entity may carry several)
    Vec2 point{};                 // world point of contact
    Vec2 normal{};                // unit normal pointing from the other collider towards this one
};

}  // namespace engine
