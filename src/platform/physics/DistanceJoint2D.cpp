#include "platform/physics/DistanceJoint2D.h"

#include <box2d/box2d.h>

#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody2D.h"

namespace engine {

void DistanceJoint2D::reflect(Reflect<DistanceJoint2D>& r) {
    r.field("connectedBody", &DistanceJoint2D::connectedBody_)
        .field("anchor", &DistanceJoint2D::anchor_)
        .field("connectedAnchor", &DistanceJoint2D::connectedAnchor_)
        .field("distance", &DistanceJoint2D::distance_)
        .field("maxDistanceOnly", &DistanceJoint2D::maxDistanceOnly_)
        .field("enableCollision", &DistanceJoint2D::enableCollision_);
}

void DistanceJoint2D::setConnectedBody(Rigidbody2D* body) {
    connectedBody_ = Ref<Rigidbody2D>(body);
    toWorld_ = body == nullptr;
    rebuild();
}

void DistanceJoint2D::setAnchor(Vec2 anchor) {
    anchor_ = anchor;
    rebuild();
}

void DistanceJoint2D::setConnectedAnchor(Vec2 anchor) {
    connectedAnchor_ = anchor;
    rebuild();
}

void DistanceJoint2D::setDistance(float distance) {
    distance_ = distance;
    if (joint_ && distance >= 0.0f)
        applyLimits();
    else
        rebuild();
}

void DistanceJoint2D::setMaxDistanceOnly(bool maxOnly) {
    maxDistanceOnly_ = maxOnly;
    if (joint_) applyLimits();
}

void DistanceJoint2D::applyLimits() {
    // Box2D clamps the maximum to at least the current minimum and the minimum to at most the
    // maximum: open the minimum first, or a rigid joint could not grow.
    joint_->SetMinLength(0.0f);
    joint_->SetMaxLength(distance_);
    joint_->SetLength(distance_);
    joint_->SetMinLength(maxDistanceOnly_ ? 0.0f : distance_);
    joint_->GetBodyA()->SetAwake(true);
    joint_->GetBodyB()->SetAwake(true);
}

void DistanceJoint2D::rebuild() {
    PhysicsSystem* ps = PhysicsSystem::current();
    if (!ps || !isActiveAndEnabled()) return;
    ps->removeJoint(*this);
    ps->addJoint(*this);
}

void DistanceJoint2D::onCreate() {
    // A reference loaded from a scene file is set by now; an empty one means a world point. Later,
    // an empty reference may also mean the connected body was destroyed: that holds nothing.
    toWorld_ = connectedBody_.empty();
}

void DistanceJoint2D::onEnable() {
    if (PhysicsSystem* ps = PhysicsSystem::current()) ps->addJoint(*this);
}

void DistanceJoint2D::onDisable() {
    if (PhysicsSystem* ps = PhysicsSystem::current()) ps->removeJoint(*this);
}

}  // namespace engine
