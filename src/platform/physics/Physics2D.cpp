/*
 * Answers ray and point queries through callbacks that Box2D runs for the fixtures it finds; the
 * callbacks lead each fixture back to its collider and filter by layer mask. Both raycasts go
 * through cast(), which also turns Box2D's fractions into distances, and raycastAll() then sorts
 * the hits and drops repeated colliders. Without a current physics system the queries find
 * nothing, gravity() returns a default and the remaining calls have no effect.
 */
#include "platform/physics/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Entity.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/ColliderRegistry.h"
#include "platform/physics/PhysicsSystem.h"

namespace engine {

namespace {
// The range is tested before the shift, because shifting a 32-bit value by a negative amount or by
// 32 and more is undefined. Layer 3 passes a mask of 8, since 8 >> 3 is 1.
bool inMask(const Collider2D& c, std::uint32_t mask) {
    const int layer = c.entity().layer();
    return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0;
}

// Box2D reports fixtures along the ray in no particular order; the return value clips the ray
// (fraction: only closer hits from now on; -1: ignore this fixture; 1: go on unclipped).
class RayHits final : public b2RayCastCallback {
public:
    RayHits(const PhysicsSystem& physics, std::uint32_t mask, bool closestOnly)
        : physics_(physics), mask_(mask), closestOnly_(closestOnly) {}

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        Collider2D* c = physics_.colliderOf(*fixture);
        if (!c || fixture->IsSensor() || !inMask(*c, mask_)) return -1.0f;
        if (closestOnly_) {
            // Only the last one reported stays: the hit is made once, after the cast.
            closest = c;
            closestPoint = {point.x, point.y};
            closestNormal = {normal.x, normal.y};
            closestFraction = fraction;
            // From here on Box2D reports only closer hits, which is why the fields above can be
            // overwritten without comparing fractions.
            return fraction;
        }
        RaycastHit2D hit;
        hit.point = {point.x, point.y};
        hit.normal = {normal.x, normal.y};
        hit.fraction = fraction;
        hit.collider = Ref<Collider2D>(c);
        hit.rigidbody = Ref<Rigidbody2D>(c->attachedRigidbody());
        hits.push_back(hit);
        return 1.0f;
    }

    std::vector<RaycastHit2D> hits;
    Collider2D* closest = nullptr;
    Vec2 closestPoint{}, closestNormal{};
    float closestFraction = 0.0f;

private:
    const PhysicsSystem& physics_;
    std::uint32_t mask_;
    bool closestOnly_;
};

class PointHits final : public b2QueryCallback {
public:
    PointHits(const PhysicsSystem& physics, b2Vec2 point, std::uint32_t mask)
        : physics_(physics), point_(point), mask_(mask) {}

    bool ReportFixture(b2Fixture* fixture) override {
        Collider2D* c = physics_.colliderOf(*fixture);
        // The query goes by bounding boxes, so a reported fixture may still miss the point;
        // TestPoint checks the actual shape.
        if (c && inMask(*c, mask_) && fixture->TestPoint(point_)) {
            const int slot = ColliderRegistry::slotOf(*fixture);
            // The lowest slot wins, so the answer does not depend on the order in which Box2D
            // visits the fixtures.
            if (!found || slot < foundSlot) {
                found = c;
                foundSlot = slot;
            }
        }
        // Keeps the query going even after a find, as a later fixture may have a lower slot.
        return true;
    }

    Collider2D* found = nullptr;
    int foundSlot = -1;

private:
    const PhysicsSystem& physics_;
    b2Vec2 point_;
    std::uint32_t mask_;
};

std::vector<RaycastHit2D> cast(Vec2 origin, Vec2 direction, float maxDistance, std::uint32_t mask, bool closestOnly) {
    PhysicsSystem* physics = PhysicsSystem::current();
    const Vec2 dir = direction.normalized();
    // Box2D asserts on a ray of no length.
    if (!physics || dir == Vec2{} || !(maxDistance > 0.0f)) return {};
    // Keeps the end point finite when maxDistance is infinite.
    const float length = std::min(maxDistance, Physics2D::kLongestRay);
    const Vec2 end = origin + dir * length;
    RayHits hits(*physics, mask, closestOnly);
    physics->world().RayCast(&hits, {origin.x, origin.y}, {end.x, end.y});
    // Set only in closest-only mode, where the callback leaves the list empty: the result is then
    // one hit at most.
    if (hits.closest) {
        RaycastHit2D hit;
        hit.point = hits.closestPoint;
        hit.normal = hits.closestNormal;
        hit.fraction = hits.closestFraction;
        hit.collider = Ref<Collider2D>(hits.closest);
        hit.rigidbody = Ref<Rigidbody2D>(hits.closest->attachedRigidbody());
        hits.hits.push_back(std::move(hit));
    }
    // Box2D's fraction is relative to the ray actually cast, the caller's to maxDistance. With
    // maxDistance 200000 the cast is 100000 long, so a fraction of 0.5 becomes distance 50000 and
    // fraction 0.25. An infinite maxDistance has no meaningful fraction and gets 0.
    for (RaycastHit2D& h : hits.hits) {
        h.distance = h.fraction * length;
        h.fraction = std::isfinite(maxDistance) ? h.distance / maxDistance : 0.0f;
    }
    // A member of a local object is not moved on return by itself; without std::move the vector
    // would be copied.
    return std::move(hits.hits);
}
}  // namespace

std::optional<RaycastHit2D> Physics2D::raycast(Vec2 origin, Vec2 direction, float maxDistance,
                                               std::uint32_t layerMask) {
    std::vector<RaycastHit2D> hits = cast(origin, direction, maxDistance, layerMask, true);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RaycastHit2D> Physics2D::raycastAll(Vec2 origin, Vec2 direction, float maxDistance,
                                                std::uint32_t layerMask) {
    std::vector<RaycastHit2D> hits = cast(origin, direction, maxDistance, layerMask, false);
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
    // A polygon made of several pieces is one collider: keep its nearest hit only.
    std::vector<RaycastHit2D> once;
    // The hits are sorted by now, so the first one seen of a collider is its nearest.
    for (const RaycastHit2D& h : hits)
        if (std::none_of(once.begin(), once.end(), [&](const RaycastHit2D& o) { return o.collider == h.collider; }))
            once.push_back(h);
    return once;
}

Collider2D* Physics2D::overlapPoint(Vec2 point, std::uint32_t layerMask) {
    PhysicsSystem* physics = PhysicsSystem::current();
    if (!physics) return nullptr;
    const b2Vec2 p(point.x, point.y);
    PointHits hits(*physics, p, layerMask);
    b2AABB box;
    // A small margin gives the box some area around the point. Fixtures found only through the
    // margin are still rejected by TestPoint.
    box.lowerBound = p - b2Vec2(b2_linearSlop, b2_linearSlop);
    box.upperBound = p + b2Vec2(b2_linearSlop, b2_linearSlop);
    physics->world().QueryAABB(&hits, box);
    return hits.found;
}

Vec2 Physics2D::gravity() {
    PhysicsSystem* physics = PhysicsSystem::current();
    return physics ? physics->gravity() : Vec2{0.0f, -9.81f};
}

void Physics2D::setGravity(Vec2 gravity) {
    if (PhysicsSystem* physics = PhysicsSystem::current()) physics->setGravity(gravity);
}

void Physics2D::syncTransforms() {
    if (PhysicsSystem* physics = PhysicsSystem::current()) physics->syncTransforms();
}

}  // namespace engine
