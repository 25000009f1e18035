#include "platform/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include "platform/engine/Entity.h"
#include "platform/engine/Log.h"
#include "platform/physics/PhysicsSystem.h"

namespace engine {

namespace {
b2BodyType toBox2D(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        case RigidbodyType2D::Dynamic:
            break;
    }
    return b2_dynamicBody;
}
}  // namespace

void Rigidbody2D::reflect(Reflect<Rigidbody2D>& r) {
    r.field("bodyType", &Rigidbody2D::bodyType_)
        .field("gravityScale", &Rigidbody2D::gravityScale_)
        .field("freezeRotation", &Rigidbody2D::freezeRotation_)
        .field("mass", &Rigidbody2D::mass_);
}

void Rigidbody2D::setBodyType(RigidbodyType2D type) {
    if (type == bodyType_) return;
    bodyType_ = type;
    if (!body_) return;
    // Box2D drops the body's contacts here (their end is seen by comparing touches after the next
    // step, never reported from inside this call) and zeroes a non-dynamic body's velocity.
    body_->SetType(toBox2D(type));
    applyMass();
}

void Rigidbody2D::setGravityScale(float scale) {
    gravityScale_ = scale;
    if (!body_) return;
    body_->SetGravityScale(scale);
    body_->SetAwake(true);
}

void Rigidbody2D::setFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (!body_) return;
    body_->SetFixedRotation(freeze);  // resets the mass
    applyMass();
}

void Rigidbody2D::setMass(float mass) {
    mass_ = mass;
    warnedMass_ = false;
    applyMass();
}

Vec2 Rigidbody2D::velocity() const {
    if (!body_) return velocity_;
    const b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::setVelocity(Vec2 velocity) {
    velocity_ = velocity;
    if (body_) body_->SetLinearVelocity({velocity.x, velocity.y});
}

float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * kRadToDeg : angularVelocity_;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
    // Box2D would still turn a body with fixed rotation at a set angular velocity.
    if (freezeRotation_) degreesPerSecond = 0.0f;
    angularVelocity_ = degreesPerSecond;
    if (body_) body_->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

bool Rigidbody2D::isAwake() const { return body_ && body_->IsAwake(); }

Vec2 Rigidbody2D::position() const { return entity().position().xy(); }

float Rigidbody2D::rotation() const { return entity().rotation(); }

void Rigidbody2D::movePosition(Vec2 target) { moveTarget_ = target; }

void Rigidbody2D::onEnable() {
    if (PhysicsSystem* ps = PhysicsSystem::current()) ps->addBody(*this);
}

void Rigidbody2D::onDisable() {
    if (PhysicsSystem* ps = PhysicsSystem::current()) ps->removeBody(*this);
}

// Box2D derives mass from the fixtures' areas; the game sets it in kilograms instead. The
// rotational inertia is scaled with it, so the body turns as its shape says.
void Rigidbody2D::applyMass() {
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    body_->ResetMassData();
    if (!(mass_ > 0.0f)) {
        if (!warnedMass_)
            Log::warning("Rigidbody2D on '" + entity().path() + "': mass must be above 0; using its shape's");
        warnedMass_ = true;
        return;
    }
    b2MassData data;
    body_->GetMassData(&data);
    if (!(data.mass > 0.0f)) return;
    const float aroundCentre = data.I - data.mass * b2Dot(data.center, data.center);
    data.I = aroundCentre > 0.0f ? mass_ * (aroundCentre / data.mass + b2Dot(data.center, data.center)) : 0.0f;
    data.mass = mass_;
    body_->SetMassData(&data);
}

}  // namespace engine
