#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Entity.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/DistanceJoint2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/ShapeBuilder.h"

namespace engine {

namespace {
constexpr float kGravity = -9.81f;
constexpr float kFriction = 0.4f;
// A kinematic move longer than this in one step would be clipped by Box2D's per-step translation
// limit, so it is made as a teleport instead.
constexpr float kLongestKinematicMove = 0.9f * b2_maxTranslation;
// A kinematic body ends its move this close to the target (float error): put it exactly there.
constexpr float kSnap = 1e-3f;

// Debian's Box2D keeps its asserts: a position, angle or velocity that is not finite aborts the
// process. Whatever reaches it (a transform composed of huge numbers, a move to NaN) is made
// finite here, at the one door into Box2D.
float finiteOr0(float v) { return std::isfinite(v) ? v : 0.0f; }
b2Vec2 toB2(Vec2 v) { return {finiteOr0(v.x), finiteOr0(v.y)}; }
float angleToB2(float degrees) { return finiteOr0(degrees * kDegToRad); }

// Says so when an entity's placement cannot be given to Box2D as it is.
void checkPlacement(const Entity& entity) {
    const Vec2 p = entity.position().xy();
    if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(entity.rotation() * kDegToRad)) return;
    Log::error("'" + entity.path() + "' has a position or rotation out of range; its body is placed at 0");
}
Vec2 fromB2(b2Vec2 v) { return {v.x, v.y}; }

// Transform changes of the entities from the collider up to (not including) its body's entity.
std::uint64_t relativeVersion(const Entity& collider, const Entity& frame) {
    return collider.transformVersion() - frame.transformVersion();
}

int clampedLayer(int layer) { return layer >= 0 && layer < LayerTable::kCount ? layer : 0; }

class WakeDynamic final : public b2QueryCallback {
public:
    bool ReportFixture(b2Fixture* fixture) override {
        if (fixture->GetBody()->GetType() == b2_dynamicBody) fixture->GetBody()->SetAwake(true);
        return true;
    }
};
}  // namespace

PhysicsSystem::PhysicsSystem(const LayerTable& layers)
    : layers_(layers),
      world_(b2Vec2(0.0f, kGravity)),
      filter_(layers_, registry_),
      finder_(filter_, registry_),
      tracker_(registry_) {
    world_.SetContactFilter(&filter_);
    world_.SetDestructionListener(this);
    b2BodyDef def;
    ground_ = world_.CreateBody(&def);
    current_ = this;
}

PhysicsSystem::~PhysicsSystem() {
    // Components that outlive the world (they should not) must not reach into freed bodies.
    for (const Ref<Rigidbody2D>& rb : bodies_)
        if (rb) rb->body_ = nullptr;
    for (const Ref<DistanceJoint2D>& j : joints_)
        if (j) j->joint_ = nullptr;
    for (int slot = 0; slot < registry_.slotCount(); ++slot)
        if (Collider2D* c = registry_.at(slot).collider.get()) c->slot_ = -1;
    world_.SetDestructionListener(nullptr);
    world_.SetContactFilter(nullptr);
    if (current_ == this) current_ = nullptr;
}

void PhysicsSystem::physicsStep(float dt) {
    refreshColliders();
    placeBodies(dt);
    for (std::size_t i = 0; i < joints_.size(); ++i)
        if (DistanceJoint2D* j = joints_[i].get()) ensureJoint(*j);
    std::erase_if(joints_, [](const Ref<DistanceJoint2D>& j) { return j.empty(); });

    world_.Step(dt, kVelocityIterations, kPositionIterations);

    finishBodies();
    finder_.find(world_, touches_);
    tracker_.update(touches_);
    tracker_.deliver();
}

void PhysicsSystem::syncTransforms() {
    for (const Ref<Rigidbody2D>& rb : bodies_)
        if (rb && rb->body_) syncPlacement(*rb);
    for (int slot = 0; slot < registry_.slotCount(); ++slot) {
        ColliderEntry& e = registry_.at(slot);
        if (e.live && e.ownBody && e.collider) placeOwnBody(e, e.collider->entity());
    }
}

Vec2 PhysicsSystem::gravity() const { return fromB2(world_.GetGravity()); }

void PhysicsSystem::setGravity(Vec2 gravity) {
    world_.SetGravity(toB2(gravity));
    for (b2Body* b = world_.GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

// --- colliders ---------------------------------------------------------------------------------

void PhysicsSystem::addCollider(Collider2D& collider) {
    if (collider.slot_ >= 0) return;
    collider.slot_ = registry_.add(collider);
    build(collider.slot_);
}

void PhysicsSystem::removeCollider(Collider2D& collider) {
    const int slot = collider.slot_;
    if (slot < 0) return;
    tracker_.depart(slot);
    ColliderEntry& e = registry_.at(slot);
    Rigidbody2D* rb = e.attached.get();
    destroyFixtures(e);
    if (e.ownBody) world_.DestroyBody(e.ownBody);
    registry_.remove(slot);
    collider.slot_ = -1;
    if (rb) rb->applyMass();
}

void PhysicsSystem::rebuildCollider(Collider2D& collider) {
    if (collider.slot_ >= 0) build(collider.slot_);
}

void PhysicsSystem::deliverExitsOf(Collider2D& collider) { tracker_.deliverExitsOf(collider); }

Rigidbody2D* PhysicsSystem::attachedBodyOf(const Collider2D& collider) const {
    return collider.slot_ >= 0 ? registry_.at(collider.slot_).attached.get() : nullptr;
}

Rigidbody2D* PhysicsSystem::nearestBodyOf(const Entity& entity, bool simulatedOnly) {
    for (const Entity* e = &entity; e; e = e->parent()) {
        for (const auto& c : e->components()) {
            if (!c->typeInfo().isA(Rigidbody2D::staticType())) continue;
            auto* rb = static_cast<Rigidbody2D*>(c.get());
            if (rb->isActiveAndEnabled() && (!simulatedOnly || rb->body_)) return rb;
        }
    }
    return nullptr;
}

void PhysicsSystem::refreshColliders() {
    for (int slot = 0; slot < registry_.slotCount(); ++slot)
        if (registry_.at(slot).live) refreshCollider(slot);
    for (int slot = 0; slot < registry_.slotCount(); ++slot)
        if (registry_.at(slot).live) refreshHearing(slot);
}

void PhysicsSystem::refreshHearing(int slot) {
    // Decided on the entry alone: a live entry's collider is alive here (refreshCollider has just
    // let go of any whose collider went), so most steps never reach into the collider at all.
    ColliderEntry& e = registry_.at(slot);
    const bool triggers = e.foundTriggerListener, contacts = e.foundContactListener;
    const bool startsHearing = (triggers && !e.hearsTriggers) || (contacts && !e.hearsContacts);
    e.hearsTriggers = triggers;
    e.hearsContacts = contacts;
    if (!startsHearing || !e.collider) return;
    // Its pairs with other non-dynamic bodies were not followed while nobody heard them; the ones
    // touching now began earlier and must not enter now.
    std::vector<Touch> touching;
    finder_.nonDynamicTouchesOf(world_, e.fixtures, touching);
    tracker_.takeOn(touching);
}

void PhysicsSystem::refreshCollider(int slot) {
    ColliderEntry& e = registry_.at(slot);
    Collider2D* c = e.collider.get();
    if (!c || !c->isActiveAndEnabled()) {
        // Every live collider leaves through onDisable; this only catches one that could not.
        if (c) {
            removeCollider(*c);
        } else {
            tracker_.depart(slot);
            destroyFixtures(e);
            if (e.ownBody) world_.DestroyBody(e.ownBody);
            registry_.remove(slot);
        }
        return;
    }
    const Entity& entity = c->entity();
    // One pass over the collider's components finds both its body (as nearestBodyOf) and whether
    // anyone there may hear its hooks; refreshHearing acts on that once every collider is built.
    Rigidbody2D* rb = nullptr;
    bool triggers = false, contacts = false;
    for (const auto& component : entity.components()) {
        triggers = triggers || component->mayHearTriggers();
        contacts = contacts || component->mayHearContacts();
        if (rb || !component->typeInfo().isA(Rigidbody2D::staticType())) continue;
        auto* candidate = static_cast<Rigidbody2D*>(component.get());
        if (candidate->isActiveAndEnabled() && candidate->body_) rb = candidate;
    }
    if (!rb && entity.parent()) rb = nearestBodyOf(*entity.parent(), true);
    if (rb && &rb->entity() != &entity) {
        for (const auto& component : rb->entity().components()) {
            triggers = triggers || component->mayHearTriggers();
            contacts = contacts || component->mayHearContacts();
        }
    }
    e.foundTriggerListener = triggers;
    e.foundContactListener = contacts;
    const Entity& frame = rb ? rb->entity() : entity;
    const bool stale = e.body == nullptr || rb != e.attached.get() || clampedLayer(entity.layer()) != e.layer ||
                       c->shapeVersion_ != e.builtShapeVersion ||
                       (entity.lossyScale().xy() != e.builtScale && !entity.scaleIsPicture()) ||
                       relativeVersion(entity, frame) != e.builtRelativeVersion;
    if (stale) {
        build(slot);
        return;
    }
    if (const std::uint32_t mask = layers_.collisionMask(e.layer); mask != e.builtMask) {
        // The layer matrix changed: Box2D re-asks the filter for this collider's contacts.
        e.builtMask = mask;
        for (b2Fixture* f : e.fixtures) f->Refilter();
    }
    if (e.ownBody) placeOwnBody(e, entity);
}

void PhysicsSystem::build(int slot) {
    ColliderEntry& e = registry_.at(slot);
    Collider2D& c = *e.collider;
    const Entity& entity = c.entity();
    destroyFixtures(e);
    Rigidbody2D* previous = e.attached.get();
    Rigidbody2D* rb = nearestBodyOf(entity, true);
    const Entity& frame = rb ? rb->entity() : entity;
    if (rb) {
        if (e.ownBody) world_.DestroyBody(e.ownBody);
        e.ownBody = nullptr;
        syncPlacement(*rb);
        e.body = rb->body_;
    } else {
        if (!e.ownBody) {
            e.ownBody = createStaticBody(entity);
            e.ownBodyVersion = entity.transformVersion();
        }
        placeOwnBody(e, entity);
        e.body = e.ownBody;
    }
    e.attached = Ref<Rigidbody2D>(rb);
    e.layer = clampedLayer(entity.layer());
    e.builtMask = layers_.collisionMask(e.layer);
    e.builtScale = entity.lossyScale().xy();
    e.builtRelativeVersion = relativeVersion(entity, frame);
    e.builtShapeVersion = c.shapeVersion_;

    ShapeBuilder shapes(Affine2::ofEntity(entity).then(Affine2::toBodyFrameOf(frame)));
    c.buildShapes(shapes);
    reportProblem(e, c, shapes);
    b2FixtureDef def;
    def.isSensor = c.isTrigger();
    def.density = 1.0f;
    def.friction = kFriction;
    def.userData.pointer = ColliderRegistry::userDataFor(slot);
    e.builtAsTrigger = def.isSensor;
    for (const b2PolygonShape& p : shapes.polygons()) {
        def.shape = &p;
        e.fixtures.push_back(e.body->CreateFixture(&def));
    }
    for (const b2CircleShape& circle : shapes.circles()) {
        def.shape = &circle;
        e.fixtures.push_back(e.body->CreateFixture(&def));
    }
    if (previous && previous != rb) previous->applyMass();
    if (rb) rb->applyMass();
    e.body->SetAwake(true);
}

void PhysicsSystem::destroyFixtures(ColliderEntry& e) {
    // Box2D ends the fixtures' contacts inside DestroyFixture; nothing listens there, the next
    // comparison of touches sees the pairs gone.
    if (e.body)
        for (b2Fixture* f : e.fixtures) e.body->DestroyFixture(f);
    e.fixtures.clear();
    e.body = nullptr;
}

void PhysicsSystem::reportProblem(ColliderEntry& e, const Collider2D& c, const ShapeBuilder& shapes) {
    const std::optional<std::string>& problem = shapes.problem();
    if (!problem) {
        e.lastProblem.clear();
        return;
    }
    if (*problem == e.lastProblem) return;
    e.lastProblem = *problem;
    Log::error(c.typeInfo().name + " on '" + c.entity().path() + "': " + *problem);
}

void PhysicsSystem::placeOwnBody(ColliderEntry& e, const Entity& entity) {
    const std::uint64_t version = entity.transformVersion();
    if (version == e.ownBodyVersion) return;
    teleport(*e.ownBody, entity);
    e.ownBodyVersion = version;
}

b2Body* PhysicsSystem::createStaticBody(const Entity& entity) {
    b2BodyDef def;
    def.type = b2_staticBody;
    checkPlacement(entity);
    def.position = toB2(entity.position().xy());
    def.angle = angleToB2(entity.rotation());
    return world_.CreateBody(&def);
}

// --- bodies ------------------------------------------------------------------------------------

void PhysicsSystem::addBody(Rigidbody2D& rb) {
    if (rb.body_) return;
    Entity& entity = rb.entity();
    b2BodyDef def;
    def.type = rb.bodyType_ == RigidbodyType2D::Kinematic ? b2_kinematicBody
               : rb.bodyType_ == RigidbodyType2D::Static  ? b2_staticBody
                                                          : b2_dynamicBody;
    checkPlacement(entity);
    def.position = toB2(entity.position().xy());
    def.angle = angleToB2(entity.rotation());
    def.gravityScale = rb.gravityScale_;
    def.fixedRotation = rb.freezeRotation_;
    def.linearVelocity = toB2(rb.velocity_);
    def.angularVelocity = angleToB2(rb.angularVelocity_);
    rb.body_ = world_.CreateBody(&def);
    rb.placedPosition_ = fromB2(def.position);
    rb.placedAngle_ = def.angle;
    rb.placedVersion_ = entity.transformVersion();
    bodies_.emplace_back(&rb);
    rb.applyMass();
    // Colliders already live on it or below it now move with it.
    for (Collider2D* c : entity.getComponentsInChildren<Collider2D>(false))
        if (c->slot_ >= 0) refreshCollider(c->slot_);
}

void PhysicsSystem::removeBody(Rigidbody2D& rb) {
    if (!rb.body_) return;
    // The fixtures go with the body; the colliders that are still live are built again on
    // whatever holds them now (a rigidbody further up, or a static body of their own).
    std::vector<int> riders;
    for (int slot = 0; slot < registry_.slotCount(); ++slot) {
        ColliderEntry& e = registry_.at(slot);
        if (!e.live || e.body != rb.body_) continue;
        e.fixtures.clear();
        e.body = nullptr;
        riders.push_back(slot);
    }
    rb.velocity_ = rb.velocity();
    rb.angularVelocity_ = rb.angularVelocity();
    world_.DestroyBody(rb.body_);  // its joints say goodbye here
    rb.body_ = nullptr;
    rb.moveTarget_.reset();
    rb.moving_ = false;
    std::erase_if(bodies_, [&](const Ref<Rigidbody2D>& r) { return r.get() == &rb || r.empty(); });
    for (int slot : riders) {
        ColliderEntry& e = registry_.at(slot);
        if (e.live && e.collider && e.collider->isActiveAndEnabled()) build(slot);
    }
}

void PhysicsSystem::placeBodies(float dt) {
    std::erase_if(bodies_, [](const Ref<Rigidbody2D>& r) { return r.empty(); });
    std::vector<Rigidbody2D*> leaving;
    deferWakes_ = true;
    for (const Ref<Rigidbody2D>& ref : bodies_) {
        Rigidbody2D& rb = *ref;
        if (!rb.isActiveAndEnabled()) {
            leaving.push_back(&rb);  // every live body leaves through onDisable; this catches one that could not
            continue;
        }
        syncPlacement(rb);
        if (rb.moveTarget_) applyMove(rb, dt);
    }
    wakeDeferred();
    deferWakes_ = false;
    for (Rigidbody2D* rb : leaving) removeBody(*rb);
}

void PhysicsSystem::syncPlacement(Rigidbody2D& rb) {
    const Entity& entity = rb.entity();
    const std::uint64_t version = entity.transformVersion();
    if (version == rb.placedVersion_) return;
    // A change of scale alone (a picture's punch) leaves the body where it is: no teleport, so
    // Box2D neither moves its shapes in place (and looks for new pairs of them) nor wakes it.
    if (entity.position().xy() == rb.placedPosition_ && angleToB2(entity.rotation()) == rb.placedAngle_) {
        rb.placedVersion_ = version;
        return;
    }
    teleport(*rb.body_, entity);
    rb.placedPosition_ = fromB2(rb.body_->GetPosition());
    rb.placedAngle_ = rb.body_->GetAngle();
    rb.placedVersion_ = version;
}

void PhysicsSystem::applyMove(Rigidbody2D& rb, float dt) {
    b2Body& body = *rb.body_;
    const Vec2 target = *rb.moveTarget_;
    rb.moveTarget_.reset();
    const b2Vec2 delta = toB2(target) - body.GetPosition();
    switch (body.GetType()) {
        case b2_staticBody: {
            Entity& entity = rb.entity();
            entity.setPosition({target, entity.position().z});
            syncPlacement(rb);
            return;
        }
        case b2_kinematicBody:
            if (delta.LengthSquared() > kLongestKinematicMove * kLongestKinematicMove) {
                body.SetTransform(toB2(target), body.GetAngle());  // written back after the step
                body.SetAwake(true);
                wakeAround(body);
                return;
            }
            rb.moving_ = true;
            rb.velocityBeforeMove_ = fromB2(body.GetLinearVelocity());
            rb.moveDestination_ = target;
            body.SetLinearVelocity((1.0f / dt) * delta);
            body.SetAwake(true);
            return;
        case b2_dynamicBody: {
            // Box2D adds gravity to the velocity before moving the body: take it off in advance so
            // that, unobstructed, the body lands exactly on the target.
            rb.moving_ = true;
            rb.velocityBeforeMove_ = fromB2(body.GetLinearVelocity());
            rb.moveDestination_ = target;
            const b2Vec2 gravityStep = (dt * body.GetGravityScale()) * world_.GetGravity();
            body.SetLinearVelocity((1.0f / dt) * delta - gravityStep);
            body.SetAwake(true);
            return;
        }
    }
}

void PhysicsSystem::finishBodies() {
    for (const Ref<Rigidbody2D>& ref : bodies_) {
        Rigidbody2D* rb = ref.get();
        if (!rb || !rb->body_) continue;
        if (rb->moving_) {
            rb->moving_ = false;
            // The move's velocity lasted one step; a dynamic body stopped short by a wall stays there.
            b2Body& body = *rb->body_;
            if (body.GetType() == b2_kinematicBody &&
                b2Distance(body.GetPosition(), toB2(rb->moveDestination_)) < kSnap)
                body.SetTransform(toB2(rb->moveDestination_), body.GetAngle());
            body.SetLinearVelocity(toB2(rb->velocityBeforeMove_));
        }
        writeBack(*rb);
    }
}

void PhysicsSystem::writeBack(Rigidbody2D& rb) {
    const b2Body& body = *rb.body_;
    if (body.GetType() == b2_staticBody) return;
    const Vec2 p = fromB2(body.GetPosition());
    const float angle = body.GetAngle();
    if (p == rb.placedPosition_ && angle == rb.placedAngle_) return;
    Entity& entity = rb.entity();
    entity.setPosition({p, entity.position().z});
    if (angle != rb.placedAngle_) entity.setRotation(angle * kRadToDeg);
    rb.placedPosition_ = p;
    rb.placedAngle_ = angle;
    rb.placedVersion_ = entity.transformVersion();
}

void PhysicsSystem::teleport(b2Body& body, const Entity& entity) {
    // A set transform neither wakes the body nor what it touches, and sleeping bodies make no new
    // contacts: wake them all.
    checkPlacement(entity);
    body.SetTransform(toB2(entity.position().xy()), angleToB2(entity.rotation()));
    body.SetAwake(true);
    wakeAround(body);
}

void PhysicsSystem::wakeAround(b2Body& body) {
    for (b2ContactEdge* edge = body.GetContactList(); edge; edge = edge->next) edge->other->SetAwake(true);
    WakeDynamic wake;
    for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, body.GetTransform(), 0);
        if (deferWakes_)
            wakeBoxes_.push_back(box);
        else
            world_.QueryAABB(&wake, box);
    }
}

void PhysicsSystem::wakeDeferred() {
    // Only dynamic bodies are woken by the boxes, so waking them once all bodies are placed
    // wakes the same ones: the dynamic bodies moved meanwhile were woken by their own move. A
    // world without one (a battle of kinematic characters) is spared a query per moved body.
    if (wakeBoxes_.empty()) return;
    bool anyDynamic = false;
    for (const b2Body* b = world_.GetBodyList(); b && !anyDynamic; b = b->GetNext())
        anyDynamic = b->GetType() == b2_dynamicBody;
    if (anyDynamic) {
        WakeDynamic wake;
        for (const b2AABB& box : wakeBoxes_) world_.QueryAABB(&wake, box);
    }
    wakeBoxes_.clear();
}

// --- joints ------------------------------------------------------------------------------------

void PhysicsSystem::addJoint(DistanceJoint2D& joint) {
    if (std::none_of(joints_.begin(), joints_.end(), [&](const Ref<DistanceJoint2D>& j) { return j.get() == &joint; }))
        joints_.emplace_back(&joint);
    ensureJoint(joint);
}

void PhysicsSystem::removeJoint(DistanceJoint2D& joint) {
    if (joint.joint_) world_.DestroyJoint(joint.joint_);
    joint.joint_ = nullptr;
    std::erase_if(joints_, [&](const Ref<DistanceJoint2D>& j) { return j.get() == &joint || j.empty(); });
}

void PhysicsSystem::SayGoodbye(b2Joint* joint) {
    // A body went and took the joint with it: the component makes it again when it can.
    for (const Ref<DistanceJoint2D>& j : joints_)
        if (j && j->joint_ == joint) j->joint_ = nullptr;
}

void PhysicsSystem::ensureJoint(DistanceJoint2D& joint) {
    if (joint.joint_ || !joint.isActiveAndEnabled()) return;
    Rigidbody2D* own = joint.getComponent<Rigidbody2D>();
    if (!own) {
        if (!joint.warnedNoBody_)
            Log::warning("DistanceJoint2D on '" + joint.entity().path() + "' needs a Rigidbody2D");
        joint.warnedNoBody_ = true;
        return;
    }
    Rigidbody2D* connected = joint.connectedBody_.get();
    if (!own->body_ || (connected && !connected->body_) || (!connected && !joint.toWorld_)) return;
    if (connected == own) {
        if (!joint.warnedNoBody_)
            Log::warning("DistanceJoint2D on '" + joint.entity().path() + "' is connected to its own body");
        joint.warnedNoBody_ = true;
        return;
    }
    // Anchors are placed from the entities, so both bodies must stand where their entities do.
    syncPlacement(*own);
    if (connected) syncPlacement(*connected);
    b2Body* other = connected ? connected->body_ : ground_;
    const Vec2 worldA = joint.entity().transformPoint(joint.anchor_);
    const Vec2 worldB = connected ? connected->entity().transformPoint(joint.connectedAnchor_) : joint.connectedAnchor_;
    if (joint.distance_ < 0.0f) joint.distance_ = Vec2::distance(worldA, worldB);
    b2DistanceJointDef def;
    def.bodyA = own->body_;
    def.bodyB = other;
    def.localAnchorA = own->body_->GetLocalPoint(toB2(worldA));
    def.localAnchorB = other->GetLocalPoint(toB2(worldB));
    def.length = joint.distance_;
    def.maxLength = joint.distance_;
    def.minLength = joint.maxDistanceOnly_ ? 0.0f : joint.distance_;
    def.collideConnected = joint.enableCollision_;
    joint.joint_ = static_cast<b2DistanceJoint*>(world_.CreateJoint(&def));
}

}  // namespace engine
