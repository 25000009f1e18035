/*
 * Builds small physics entities for the tests and records the callbacks they receive. makeBox and
 * makeBall put a PhysicsProbe on each entity; the engine calls the probe's handlers, which turn
 * every callback into a string that tests read through probe(). Records pile up for the life of
 * the probe and are not cleared here, so an expected list covers everything since the entity was
 * made.
 */
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/Entity.h"
#include "platform/engine/Reflect.h"
#include "platform/engine/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody2D.h"

namespace physics_test {

// Records the physics callbacks its entity hears ("enter:Other", "exit:Other", "contact:Other"),
// and whether any arrived while Box2D was locked (inside a step).
class PhysicsProbe final : public engine::Component {
    ENGINE_COMPONENT(PhysicsProbe, engine::Component)
public:
    std::vector<std::string> heard;
    std::vector<engine::Collision2D> contacts;
    // Shared by all probes in the process and not reset here, so a count left by one test carries
    // over into the next in the same run.
    static inline int callsInsideBox2D = 0;

    int count(const std::string& what) const { return static_cast<int>(std::count(heard.begin(), heard.end(), what)); }

protected:
    void onTriggerEnter(engine::Collider2D& other) override { note("enter", other); }
    void onTriggerExit(engine::Collider2D& other) override { note("exit", other); }
    void onContact(engine::Collision2D& c) override {
        note("contact", *c.collider);
        // Stores a copy, since the argument is only a reference to the caller's object and tests
        // look at it after the frame.
        contacts.push_back(c);
    }

private:
    void note(const char* what, engine::Collider2D& other) {
        // Box2D reports itself locked while it is stepping, when bodies and fixtures may not be
        // created or destroyed. A callback that arrives then could not safely do so.
        if (engine::PhysicsSystem::current()->world().IsLocked()) ++callsInsideBox2D;
        heard.push_back(std::string(what) + ":" + other.entity().name());
    }
};

enum class Body { Dynamic, Kinematic, Static, None };  // None: a collider without a rigidbody

// These names become parts of gtest test names, which allow only letters, digits and underscores.
inline const char* bodyName(Body b) {
    switch (b) {
        case Body::Dynamic:
            return "Dynamic";
        case Body::Kinematic:
            return "Kinematic";
        case Body::Static:
            return "StaticBody";
        case Body::None:
            return "NoBody";
    }
    return "?";
}

// None also ends up as Static here, so callers test for it first and add no rigidbody at all.
inline engine::RigidbodyType2D typeOf(Body b) {
    return b == Body::Dynamic     ? engine::RigidbodyType2D::Dynamic
           : b == Body::Kinematic ? engine::RigidbodyType2D::Kinematic
                                  : engine::RigidbodyType2D::Static;
}

// An entity placed first, then given a probe, a rigidbody (unless None; no gravity) and a box.
inline engine::Entity& makeBox(engine::World& w, const std::string& name, Body kind, engine::Vec2 pos,
                               bool trigger = false, engine::Vec2 size = {1.0f, 1.0f}, int layer = 0) {
    engine::Entity& e = w.createEntity(name);
    e.setPosition({pos, 0.0f});
    e.setLayer(layer);
    e.addComponent<PhysicsProbe>();
    if (kind != Body::None) {
        auto& rb = e.addComponent<engine::Rigidbody2D>();
        rb.setBodyType(typeOf(kind));
        // Keeps a dynamic box where it was placed until something pushes it or sets its velocity.
        rb.setGravityScale(0.0f);
    }
    auto& box = e.addComponent<engine::BoxCollider2D>();
    box.setSize(size);
    box.setTrigger(trigger);
    return e;
}

// Differs from makeBox in leaving the body's gravity scale alone, so a dynamic ball falls.
inline engine::Entity& makeBall(engine::World& w, const std::string& name, Body kind, engine::Vec2 pos, float radius,
                                int layer = 0) {
    engine::Entity& e = w.createEntity(name);
    e.setPosition({pos, 0.0f});
    e.setLayer(layer);
    e.addComponent<PhysicsProbe>();
    if (kind != Body::None) e.addComponent<engine::Rigidbody2D>().setBodyType(typeOf(kind));
    e.addComponent<engine::CircleCollider2D>().setRadius(radius);
    return e;
}

// Both helpers dereference the lookup without a check. body() therefore must not be used on an
// entity made with Body::None, which has no rigidbody.
inline PhysicsProbe& probe(engine::Entity& e) { return *e.getComponent<PhysicsProbe>(); }
inline engine::Rigidbody2D& body(engine::Entity& e) { return *e.getComponent<engine::Rigidbody2D>(); }

}  // namespace physics_test
