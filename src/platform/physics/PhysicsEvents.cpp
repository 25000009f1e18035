/*
 * Delivers one side of a trigger or contact event to the components that should hear it. Each
 * public call wraps its hook in a lambda for deliver(), which walks a list of receivers fixed
 * beforehand. The other side needs a call of its own with the roles swapped.
 */
#include "platform/physics/PhysicsEvents.h"

#include <vector>

#include "platform/engine/Entity.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace engine {

namespace {
// Taken before the first call: a receiver may add components or destroy some.
std::vector<Ref<Component>> receiversOf(const Collider2D& self) {
    std::vector<Ref<Component>> out;
    const Entity& own = self.entity();
    for (const auto& c : own.components()) out.emplace_back(c.get());
    // Without the entity comparison, components sharing an entity with both collider and body
    // would be called twice.
    if (const Rigidbody2D* body = self.attachedRigidbody(); body && &body->entity() != &own)
        for (const auto& c : body->entity().components()) out.emplace_back(c.get());
    return out;
}

template <class Call>
void deliver(const Collider2D& self, const Collider2D& other, Call&& call) {
    const Ref<Collider2D> otherRef(const_cast<Collider2D*>(&other));
    for (const Ref<Component>& receiver : receiversOf(self)) {
        // Tested before each call, since the hooks use the other collider through a plain
        // reference that an earlier receiver may have left dangling.
        if (!otherRef) return;
        if (Component* c = receiver.get()) call(*c);
    }
}
}  // namespace

void PhysicsEvents::triggerEnter(Collider2D& self, Collider2D& other) {
    deliver(self, other, [&](Component& c) { c.onTriggerEnter(other); });
}

void PhysicsEvents::triggerExit(Collider2D& self, Collider2D& other) {
    deliver(self, other, [&](Component& c) { c.onTriggerExit(other); });
}

void PhysicsEvents::contact(Collider2D& self, Collision2D& collision) {
    Collider2D* other = collision.collider.get();
    if (!other) return;
    deliver(self, *other, [&](Component& c) { c.onContact(collision); });
}

}  // namespace engine
