#include "platform/physics/Collider2D.h"

#include "platform/engine/Entity.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody2D.h"

namespace engine {

void Collider2D::reflect(Reflect<Collider2D>& r) {
    r.field("isTrigger", &Collider2D::isTrigger_).field("offset", &Collider2D::offset_);
}

void Collider2D::setTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider2D::setOffset(Vec2 offset) {
    offset_ = offset;
    shapeChanged();
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    if (PhysicsSystem* ps = PhysicsSystem::current(); ps && slot_ >= 0) return ps->attachedBodyOf(*this);
    return PhysicsSystem::nearestBodyOf(entity(), false);
}

bool Collider2D::overlapPoint(Vec2 worldPoint) const {
    if (!isActiveAndEnabled()) return false;
    const Vec3 scale = entity().lossyScale();
    // Flattened to nothing: the inverse transform would map every point onto the shape.
    if (scale.x == 0.0f || scale.y == 0.0f) return false;
    return containsWorldPoint(worldPoint);
}

void Collider2D::shapeChanged() {
    ++shapeVersion_;
    if (PhysicsSystem* ps = PhysicsSystem::current(); ps && slot_ >= 0) ps->rebuildCollider(*this);
}

void Collider2D::onEnable() {
    if (PhysicsSystem* ps = PhysicsSystem::current()) ps->addCollider(*this);
}

void Collider2D::onDisable() {
    if (PhysicsSystem* ps = PhysicsSystem::current()) ps->removeCollider(*this);
}

void Collider2D::onDestroy() {
    // The last moment this collider exists: exits it still owes are delivered now, while both
    // sides can still be handed to the components.
    if (PhysicsSystem* ps = PhysicsSystem::current()) ps->deliverExitsOf(*this);
}

}  // namespace engine
