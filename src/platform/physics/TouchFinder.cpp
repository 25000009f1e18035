#include "platform/physics/TouchFinder.h"

#include <algorithm>
#include <functional>

#include "platform/physics/ColliderRegistry.h"
#include "platform/physics/LayerFilter.h"

namespace engine {

namespace {
class CollectFixtures final : public b2QueryCallback {
public:
    explicit CollectFixtures(std::vector<b2Fixture*>& out) : out_(out) {}
    bool ReportFixture(b2Fixture* fixture) override {
        out_.push_back(fixture);
        return true;
    }

private:
    std::vector<b2Fixture*>& out_;
};

// Box2D's narrow phase for the shapes colliders make (circles and polygons). Returns the number of
// contact points (0: not touching).
int manifoldOf(const b2Fixture& a, const b2Fixture& b, b2WorldManifold& out) {
    const b2Shape* sa = a.GetShape();
    const b2Shape* sb = b.GetShape();
    const b2Transform& xa = a.GetBody()->GetTransform();
    const b2Transform& xb = b.GetBody()->GetTransform();
    auto circle = [](const b2Shape* s) { return static_cast<const b2CircleShape*>(s); };
    auto polygon = [](const b2Shape* s) { return static_cast<const b2PolygonShape*>(s); };
    const bool circleA = sa->GetType() == b2Shape::e_circle, circleB = sb->GetType() == b2Shape::e_circle;
    b2Manifold m;
    if (circleA && !circleB) {
        // Box2D only collides a polygon against a circle: swap, then turn the normal back.
        b2CollidePolygonAndCircle(&m, polygon(sb), xb, circle(sa), xa);
        if (m.pointCount > 0) {
            out.Initialize(&m, xb, sb->m_radius, xa, sa->m_radius);
            out.normal = -out.normal;
        }
        return m.pointCount;
    }
    if (circleA)
        b2CollideCircles(&m, circle(sa), xa, circle(sb), xb);
    else if (circleB)
        b2CollidePolygonAndCircle(&m, polygon(sa), xa, circle(sb), xb);
    else
        b2CollidePolygons(&m, polygon(sa), xa, polygon(sb), xb);
    if (m.pointCount > 0) out.Initialize(&m, xa, sa->m_radius, xb, sb->m_radius);
    return m.pointCount;
}

Vec2 meanPoint(const b2WorldManifold& wm, int count) {
    b2Vec2 sum(0.0f, 0.0f);
    for (int i = 0; i < count; ++i) sum += wm.points[i];
    return {sum.x / static_cast<float>(count), sum.y / static_cast<float>(count)};
}
}  // namespace

std::uint64_t Touch::keyOf(int slotA, int slotB, bool trigger) {
    const auto lo = static_cast<std::uint64_t>(std::min(slotA, slotB));
    const auto hi = static_cast<std::uint64_t>(std::max(slotA, slotB));
    return (lo << 32) | (hi << 1) | (trigger ? 1u : 0u);
}

void TouchFinder::find(b2World& world, std::vector<Touch>& out) {
    out.clear();
    fromContacts(world, out);
    fromNonDynamicOverlaps(world, out);
    std::stable_sort(out.begin(), out.end(), [](const Touch& a, const Touch& b) { return a.key < b.key; });
    out.erase(std::unique(out.begin(), out.end(), [](const Touch& a, const Touch& b) { return a.key == b.key; }),
              out.end());
}

void TouchFinder::fromContacts(b2World& world, std::vector<Touch>& out) const {
    for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
        const b2Fixture& a = *c->GetFixtureA();
        const b2Fixture& b = *c->GetFixtureB();
        const int sa = ColliderRegistry::slotOf(a), sb = ColliderRegistry::slotOf(b);
        if (sa < 0 || sb < 0 || sa == sb || !filter_.allows(a, b)) continue;
        Touch t;
        if (a.IsSensor() || b.IsSensor()) {
            // Box2D judged this overlap before the step moved the bodies: judge it again now.
            if (!b2TestOverlap(a.GetShape(), c->GetChildIndexA(), b.GetShape(), c->GetChildIndexB(),
                               a.GetBody()->GetTransform(), b.GetBody()->GetTransform()))
                continue;
            t.key = Touch::keyOf(sa, sb, true);
        } else {
            if (!c->IsTouching() || !c->IsEnabled()) continue;
            b2WorldManifold wm;
            c->GetWorldManifold(&wm);
            const int count = c->GetManifold()->pointCount;
            if (count == 0) continue;
            t.key = Touch::keyOf(sa, sb, false);
            t.point = meanPoint(wm, count);
            t.normal = sa < sb ? Vec2{wm.normal.x, wm.normal.y} : Vec2{-wm.normal.x, -wm.normal.y};
        }
        out.push_back(t);
    }
}

void TouchFinder::fromNonDynamicOverlaps(b2World& world, std::vector<Touch>& out) {
    // Trigger pairs: around every sensor. Their touches carry nothing but the pair, so the order
    // in which they are found does not matter.
    marked_.clear();
    for (int slot = 0; slot < registry_.slotCount(); ++slot) {
        const ColliderEntry& e = registry_.at(slot);
        // A solid collider nobody hears has nothing to look for: known from the entry alone,
        // without reaching into its body and fixtures (a battle is hundreds of those).
        if (!e.live || (!e.builtAsTrigger && !e.hearsContacts)) continue;
        if (!e.body || e.body->GetType() == b2_dynamicBody) continue;
        for (const b2Fixture* f : e.fixtures) {
            if (f->IsSensor())
                touchesAround(world, *f, Keep::HeardTriggers, false, out);
            else if (e.hearsContacts)
                markNearContactListener(world, *f);
        }
    }
    if (marked_.empty()) return;
    // Solid pairs: a contact carries a point and a normal, and of a pair of colliders made of
    // several pieces the first pair of pieces found gives them. They are looked for as they
    // always were, from each kinematic body in the world's order, but only from the kinematic
    // bodies that may touch a contact listener.
    std::sort(marked_.begin(), marked_.end(), std::less<const b2Body*>{});
    marked_.erase(std::unique(marked_.begin(), marked_.end()), marked_.end());
    for (const b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
        if (body->GetType() != b2_kinematicBody ||
            !std::binary_search(marked_.begin(), marked_.end(), body, std::less<const b2Body*>{}))
            continue;
        for (const b2Fixture* a = body->GetFixtureList(); a; a = a->GetNext())
            if (!a->IsSensor()) touchesAround(world, *a, Keep::HeardSolids, true, out);
    }
}

void TouchFinder::markNearContactListener(b2World& world, const b2Fixture& listener) {
    const b2Body* body = listener.GetBody();
    if (body->GetType() == b2_kinematicBody) marked_.push_back(body);
    b2AABB box;
    listener.GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
    candidates_.clear();
    CollectFixtures collect(candidates_);
    world.QueryAABB(&collect, box);
    for (const b2Fixture* b : candidates_)
        if (b->GetBody()->GetType() == b2_kinematicBody && !b->IsSensor()) marked_.push_back(b->GetBody());
}

void TouchFinder::nonDynamicTouchesOf(b2World& world, const std::vector<b2Fixture*>& fixtures,
                                      std::vector<Touch>& out) {
    for (const b2Fixture* a : fixtures)
        if (a->GetBody()->GetType() != b2_dynamicBody) touchesAround(world, *a, Keep::All, false, out);
}

void TouchFinder::touchesAround(b2World& world, const b2Fixture& a, Keep keep, bool oncePerPair,
                                std::vector<Touch>& out) {
    const b2Body* body = a.GetBody();
    b2AABB box;
    a.GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
    candidates_.clear();
    CollectFixtures collect(candidates_);
    world.QueryAABB(&collect, box);
    const bool kinematic = body->GetType() == b2_kinematicBody;
    for (const b2Fixture* b : candidates_) {
        const b2Body* other = b->GetBody();
        if (other == body || other->GetType() == b2_dynamicBody) continue;
        const bool otherKinematic = other->GetType() == b2_kinematicBody;
        // Box2D pairs nothing with a static body but a moving one; neither does this.
        if (!kinematic && !otherKinematic) continue;
        if (keep == Keep::HeardSolids && b->IsSensor()) continue;
        // The pair is tested the same way whichever side found it: from the kinematic side, and
        // of two kinematic bodies from the one first in address order.
        const bool aFirst = !otherKinematic || (kinematic && std::less<const b2Body*>{}(body, other));
        if (oncePerPair && !aFirst) continue;
        const b2Fixture& first = aFirst ? a : *b;
        const b2Fixture& second = aFirst ? *b : a;
        if (!filter_.allows(first, second)) continue;
        const int sa = ColliderRegistry::slotOf(first), sb = ColliderRegistry::slotOf(second);
        if (sa < 0 || sb < 0 || sa == sb) continue;
        if (keep != Keep::All && !registry_.heard(sa, sb, first.IsSensor() || second.IsSensor())) continue;
        b2AABB otherBox;
        b->GetShape()->ComputeAABB(&otherBox, other->GetTransform(), 0);
        if (!b2TestOverlap(box, otherBox)) continue;
        Touch t;
        if (touchOf(first, second, t)) out.push_back(t);
    }
}

bool TouchFinder::touchOf(const b2Fixture& a, const b2Fixture& b, Touch& out) const {
    const int sa = ColliderRegistry::slotOf(a), sb = ColliderRegistry::slotOf(b);
    if (sa < 0 || sb < 0 || sa == sb) return false;
    if (a.IsSensor() || b.IsSensor()) {
        if (!b2TestOverlap(a.GetShape(), 0, b.GetShape(), 0, a.GetBody()->GetTransform(), b.GetBody()->GetTransform()))
            return false;
        out.key = Touch::keyOf(sa, sb, true);
        return true;
    }
    b2WorldManifold wm;
    const int count = manifoldOf(a, b, wm);
    if (count == 0) return false;
    out.key = Touch::keyOf(sa, sb, false);
    out.point = meanPoint(wm, count);
    out.normal = sa < sb ? Vec2{wm.normal.x, wm.normal.y} : Vec2{-wm.normal.x, -wm.normal.y};
    return true;
}

}  // namespace engine
