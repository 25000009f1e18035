#include <memory>

#include "BoxCollider2D.h"
#include "CircleCollider2D.h"
#include "DistanceJoint2D.h"
#include "PhysicsSystem.h"
#include "PolygonCollider2D.h"
#include "Rigidbody2D.h"
#include "engine/EngineModules.h"
#include "engine/Reflect.h"
#include "engine/World.h"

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
    world.addSystem(std::make_unique<PhysicsSystem>(world.layers()));
}

}  // namespace engine
