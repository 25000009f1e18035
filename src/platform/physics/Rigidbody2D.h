#pragma once

#include <cstdint>
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Reflect.h"

class b2Body;

namespace engine {

// Scene files name them "Dynamic", "Kinematic", "Static".
enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

// Makes its entity (and the colliders on it and below it) a Box2D body. Dynamic bodies fall with
// gravity (0, -9.81) m/s^2 times gravityScale and are pushed by contacts; kinematic bodies move
// only as told (velocity, movePosition) and push dynamic ones; static bodies stay put. After every
// physics step the body's position and rotation are written to the entity; moving the entity from
// game code teleports the body before the next step.
class Rigidbody2D final : public Component {
    ENGINE_COMPONENT(Rigidbody2D, Component)
public:
    static void reflect(Reflect<Rigidbody2D>& r);

    RigidbodyType2D bodyType() const { return bodyType_; }
    void setBodyType(RigidbodyType2D type);
    bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }

    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float scale);
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool freeze);
    // Kilograms, whatever the colliders' sizes (dynamic bodies only).
    float mass() const { return mass_; }
    void setMass(float mass);

    // Metres per second.
    Vec2 velocity() const;
    void setVelocity(Vec2 velocity);
    // Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);

    // The entity's world position and rotation (degrees), which the body follows.
    Vec2 position() const;
    float rotation() const;
    // Reaches target at the next physics step, by a velocity that lasts that one step (afterwards
    // the body has its former velocity again). A kinematic body pushes what it meets on the way;
    // a dynamic body gets the velocity that lands it on the target (gravity taken into account),
    // so solid colliders still stop it short. The last call before a step wins; a kinematic move
    // longer than Box2D's per-step limit (about 1.8 m) is a teleport.
    void movePosition(Vec2 target);

    // Whether the body exists in the physics world (the component is live and enabled).
    bool isSimulated() const { return body_ != nullptr; }
    // A body at rest for half a second sleeps until something touches or moves it.
    bool isAwake() const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsSystem;

    void applyMass();

    // What every step reads of every body first, together.
    b2Body* body_ = nullptr;  // owned by the physics world
    std::uint64_t placedVersion_ = 0;
    // Where the body and the entity last agreed, to tell game code's moves from ours.
    Vec2 placedPosition_{};
    float placedAngle_ = 0.0f;  // radians
    bool moving_ = false;  // a move is under way in the current step
    std::optional<Vec2> moveTarget_;
    Vec2 velocityBeforeMove_{};
    Vec2 moveDestination_{};

    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    float gravityScale_ = 1.0f;
    bool freezeRotation_ = false;
    float mass_ = 1.0f;
    Vec2 velocity_{};               // kept while there is no body
    float angularVelocity_ = 0.0f;  // degrees per second, likewise
    bool warnedMass_ = false;
};

}  // namespace engine
