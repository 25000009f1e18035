#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/physics/RaycastHit2D.h"

namespace engine {

class Collider2D;

// Queries of the physics world as it stood after the last step (plus colliders created since;
// call syncTransforms() first to see entities that game code moved since then).
class Physics2D final {
public:
    Physics2D() = delete;

    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // The longest ray actually cast; an infinite maxDistance means this.
    static constexpr float kLongestRay = 1.0e5f;

    // The closest solid collider of the masked layers along the ray; triggers are ignored. A ray
    // that starts inside a collider does not hit that collider (Box2D reports entering surfaces
    // only), but goes on to the next. A zero direction or a distance of 0 hits nothing.
    static std::optional<RaycastHit2D> raycast(Vec2 origin, Vec2 direction, float maxDistance = kInfinity,
                                               std::uint32_t layerMask = kAllLayers);
    // Every solid collider of the masked layers along the ray, nearest first, each once.
    static std::vector<RaycastHit2D> raycastAll(Vec2 origin, Vec2 direction, float maxDistance = kInfinity,
                                                std::uint32_t layerMask = kAllLayers);
    // A collider of the masked layers containing the point, triggers included; nullptr when none.
    // When several do, the one registered first wins.
    static Collider2D* overlapPoint(Vec2 point, std::uint32_t layerMask = kAllLayers);

    static Vec2 gravity();
    static void setGravity(Vec2 gravity);
    static void syncTransforms();
};

}  // namespace engine
