#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Reflect.h"

namespace engine {

class Rigidbody2D;
class ShapeBuilder;

// Base of the 2D colliders. A collider follows its entity's world transform (position, rotation
// and scale, through every parent) and moves with the nearest enabled Rigidbody2D on its entity
// or a parent; without one it is static. Its layer is its entity's layer.
//
// A trigger (isTrigger) only reports overlaps: onTriggerEnter / onTriggerExit on every component
// of both entities (and of the rigidbody's entity when that is another one), after the physics
// step. Two solid colliders push each other apart and report onContact when they first touch.
class Collider2D : public Component {
    ENGINE_COMPONENT(Collider2D, Component)
public:
    static void reflect(Reflect<Collider2D>& r);

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    // Shifts the shape in the entity's local space (so it scales and turns with the entity).
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 offset);

    // The rigidbody this collider moves with; nullptr for a static collider.
    Rigidbody2D* attachedRigidbody() const;
    // Whether the world point lies inside the collider as its entity stands now. Triggers answer
    // too; a disabled collider never contains anything.
    bool overlapPoint(Vec2 worldPoint) const;

protected:
    Collider2D() = default;

    // The shape in the entity's local space, offset included. Problems with the authored shape go
    // to out.reportError (logged once with the entity's path).
    virtual void buildShapes(ShapeBuilder& out) const = 0;
    virtual bool containsWorldPoint(Vec2 worldPoint) const = 0;
    // Subclasses call this after changing their outline: the fixtures are rebuilt at once.
    void shapeChanged();

    void onEnable() final;
    void onDisable() final;
    void onDestroy() final;

private:
    friend class PhysicsSystem;

    bool isTrigger_ = false;
    Vec2 offset_{};
    int slot_ = -1;  // in the physics world's registry while live
    std::uint32_t shapeVersion_ = 0;
};

}  // namespace engine
