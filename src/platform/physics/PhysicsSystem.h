#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/System.h"
#include "platform/physics/ColliderRegistry.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/LayerFilter.h"
#include "platform/physics/TouchFinder.h"

namespace engine {

class Collider2D;
class DistanceJoint2D;
class Entity;
class LayerTable;
class Rigidbody2D;
class ShapeBuilder;

// Owns the Box2D world and keeps it and the entities in step. Each fixed step (after every
// component's onPhysicsStep):
//   1. colliders whose scale (not a picture's: Entity::setPictureScale), pose under their body,
//      layer, body or shape changed are rebuilt;
//   2. bodies whose entities game code moved are teleported (and woken, with what they touch);
//      movePosition targets become velocities for this step;
//   3. Box2D steps (8 velocity, 3 position iterations);
//   4. dynamic and kinematic bodies are written back to their entities;
//   5. the touching pairs are compared with the last step's and the enter, exit and contact
//      callbacks are delivered (exits owed by colliders that left first).
// Components find it through current(); every hook of theirs that reaches it runs outside Box2D.
class PhysicsSystem final : public System, private b2DestructionListener {
public:
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;

    explicit PhysicsSystem(const LayerTable& layers);
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // The physics of the running world; nullptr when there is none.
    static PhysicsSystem* current() { return current_; }

    void physicsStep(float dt) override;
    // The colliders of the next scene are numbered as in a fresh process (ColliderRegistry::compact).
    void sceneReplaced() override { registry_.compact(); }
    // Teleports the bodies whose entities were moved since the last step, so that queries made
    // before the next step see them where they now are. The step does this by itself.
    void syncTransforms();

    b2World& world() { return world_; }
    Vec2 gravity() const;
    void setGravity(Vec2 gravity);
    Collider2D* colliderOf(const b2Fixture& fixture) const { return registry_.colliderOf(fixture); }
    // Touching pairs after the last step (for tests and statistics).
    std::size_t touchingPairCount() const { return tracker_.pairCount(); }

    // The components' side, called from their hooks and setters.
    void addCollider(Collider2D& collider);
    void removeCollider(Collider2D& collider);
    void rebuildCollider(Collider2D& collider);
    void deliverExitsOf(Collider2D& collider);
    Rigidbody2D* attachedBodyOf(const Collider2D& collider) const;
    void addBody(Rigidbody2D& body);
    void removeBody(Rigidbody2D& body);
    void addJoint(DistanceJoint2D& joint);
    void removeJoint(DistanceJoint2D& joint);

    // The nearest Rigidbody2D on the entity or a parent that is active and enabled (and, when
    // simulatedOnly, already has its body).
    static Rigidbody2D* nearestBodyOf(const Entity& entity, bool simulatedOnly);

private:
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture*) override {}  // fixture lists are cleared before their body goes

    void refreshColliders();
    void refreshCollider(int slot);
    void refreshHearing(int slot);
    void build(int slot);
    void destroyFixtures(ColliderEntry& entry);
    void reportProblem(ColliderEntry& entry, const Collider2D& collider, const ShapeBuilder& shapes);
    void placeOwnBody(ColliderEntry& entry, const Entity& entity);
    b2Body* createStaticBody(const Entity& entity);

    void placeBodies(float dt);
    void syncPlacement(Rigidbody2D& body);
    void applyMove(Rigidbody2D& body, float dt);
    void finishBodies();
    void writeBack(Rigidbody2D& body);
    void ensureJoint(DistanceJoint2D& joint);
    void teleport(b2Body& body, const Entity& entity);
    void wakeAround(b2Body& body);
    void wakeDeferred();

    static inline PhysicsSystem* current_ = nullptr;

    const LayerTable& layers_;
    b2World world_;
    ColliderRegistry registry_;
    LayerFilter filter_;
    TouchFinder finder_;
    ContactTracker tracker_;
    std::vector<Touch> touches_;
    std::vector<Ref<Rigidbody2D>> bodies_;
    std::vector<Ref<DistanceJoint2D>> joints_;
    b2Body* ground_ = nullptr;  // holds joints that have no connected body
    // While the bodies are placed, the boxes around moved ones whose dynamic neighbours are
    // still to be woken.
    bool deferWakes_ = false;
    std::vector<b2AABB> wakeBoxes_;
};

}  // namespace engine
