/*
 * Lists the 2D physics types for the engine's reflection and component registries, and separately
 * puts a Box2D-backed simulation into a given world.
 */
#include <memory>

#include "platform/engine/EngineModules.h"
#include "platform/engine/Reflect.h"
#include "platform/engine/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/DistanceJoint2D.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace engine {

void registerPhysicsTypes() {
    defineEnum<RigidbodyType2D>({{"Dynamic", RigidbodyType2D::Dynamic},
                                 {"Kinematic", RigidbodyType2D::Kinematic},
                                 {"Static", RigidbodyType2D::Static}});
    registerComponent<Rigidbody2D>();
    registerComponent<BoxCollider2D>();
    registerComponent<CircleCollider2D>();
    registerComponent<PolygonCollider2D>();
    registerComponent<DistanceJoint2D>();
}

void installPhysics(World& world, const SystemOptions&) {
    // The world owns the system from here on. PhysicsSystem holds the layer table by reference, so
    // the table must outlive it; later mask changes are noticed at the next step.
    world.addSystem(std::make_unique<PhysicsSystem>(world.layers()));
}

}  // namespace engine
