#pragma once

namespace engine {

class Collider2D;
class Component;
struct Collision2D;

// Calls the physics hooks of components: every component of the collider's entity, and of its
// rigidbody's entity when that is another one. Components destroyed meanwhile (by an earlier
// receiver) are skipped, and so is the rest once the other collider is gone.
class PhysicsEvents final {
public:
    PhysicsEvents() = delete;

    static void triggerEnter(Collider2D& self, Collider2D& other);
    static void triggerExit(Collider2D& self, Collider2D& other);
    static void contact(Collider2D& self, Collision2D& collision);
};

}  // namespace engine
