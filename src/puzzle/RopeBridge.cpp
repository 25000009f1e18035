#include "puzzle/RopeBridge.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "engine/Layers.h"
#include "physics/Physics2D.h"
#include "physics/PolygonCollider2D.h"
#include "physics/RaycastHit2D.h"
#include "render/Polyline.h"

// The hook handling and the soldiers' transport bodies below stay empty until the hook work fills
// them; the geometry of the rope is complete.

void RopeBridge::reflect(engine::Reflect<RopeBridge>& r) {
    r.field("characterSpace", &RopeBridge::characterSpace)
        .field("transportDelay", &RopeBridge::transportDelay)
        .field("StartPoint", &RopeBridge::StartPoint)
        .field("EndPoint", &RopeBridge::EndPoint);
}

void RopeBridge::onStart() {
    polylineRenderer = getComponent<engine::Polyline>();
    // The anchor is taken once: a later movement of the start entity is not followed.
    if (StartPoint) ropePositions.push_back(StartPoint->position().xy());
    solidLayer = engine::LayerMask::GetMask("SolidGround");
}

void RopeBridge::onPhysicsStep() {
    updateRope();
}

engine::Vec3 RopeBridge::hookPosition() const {
    return EndPoint ? EndPoint->position() : engine::Vec3{};
}

void RopeBridge::updateRope() {
    // Without a hook there is no free end to wrap, draw or unwrap against.
    if (!EndPoint) return;
    if (!ropePositions.empty()) wrapTest();
    // Drawn before the unwrap test, so a bend released in this step still shows for this step.
    DrawSimpleRope();
    handleRopeUnwrapt();
}

void RopeBridge::wrapTest() {
    const engine::Vec2 hook = hookPosition().xy();
    const engine::Vec2 last = ropePositions.back();
    const float distance = engine::Vec2::distance(hook, last);
    const engine::Vec2 dir = (last - hook).normalized();
    // Obstacles moved by game code since the last step must be where the ray looks for them.
    engine::Physics2D::syncTransforms();
    const auto hit = engine::Physics2D::raycast(hook, dir, distance - rayShortening, solidLayer);
    if (!hit || !hit->collider) return;
    // Boxes, circles and edges on the solid layer never bend the rope: it passes through them.
    const auto* polygon = dynamic_cast<const engine::PolygonCollider2D*>(hit->collider.get());
    if (!polygon) return;
    addNecessaryPoints(closestVertex(*hit, *polygon), polygon->entity());
}

engine::Vec2 RopeBridge::closestVertex(const engine::RaycastHit2D& hit, const engine::PolygonCollider2D& polyCollider) {
    // Keyed by distance, so a later vertex at exactly the same distance replaces an earlier one.
    std::map<float, engine::Vec2> byDistance;
    const engine::Entity& owner = polyCollider.entity();
    for (const engine::Vec2& local : polyCollider.points()) {
        const engine::Vec2 world = owner.transformPoint(local);
        byDistance[engine::Vec2::distance(hit.point, world)] = world;
    }
    if (byDistance.empty()) return {};
    return byDistance.begin()->second;
}

double RopeBridge::angleBetween(engine::Vec2 u, engine::Vec2 v) {
    const double ux = u.x, uy = u.y, vx = v.x, vy = v.y;
    const double lengths = std::sqrt((ux * ux + uy * uy) * (vx * vx + vy * vy));
    if (lengths < 1e-15) return 0.0;
    const double cosine = std::clamp((ux * vx + uy * vy) / lengths, -1.0, 1.0);
    return std::acos(cosine) * (180.0 / std::numbers::pi);
}

void RopeBridge::addNecessaryPoints(engine::Vec2 hingePoint, engine::Entity& collidedObject) {
    // The hook resting against the obstacle of the last bend finds that same vertex again.
    if (!ropePositions.empty() && engine::Vec2::approxEqual(hingePoint, ropePositions.back())) return;
    collidedObjects.emplace_back(collidedObject);
    ropePositions.push_back(hingePoint);
}

void RopeBridge::handleRopeUnwrapt() {
    if (ropePositions.size() < 2) return;
    const std::size_t n = ropePositions.size();
    const engine::Entity* obstacle = collidedObjects[n - 2].get();
    // An obstacle destroyed while it holds the last bend leaves nothing to bend around: the bend
    // goes, and the rope keeps updating from the bend before it.
    if (!obstacle) {
        unwrapLastPos();
        return;
    }
    const engine::Vec2 a = ropePositions[n - 2];
    const engine::Vec2 b = ropePositions[n - 1];
    const engine::Vec2 c = obstacle->position().xy();
    const engine::Vec2 h = hookPosition().xy();
    const double alpha = angleBetween(a - b, c - b);
    const double beta = angleBetween(h - b, c - b);
    drawDebugPoint(b, engine::Color{0.0f, 1.0f, 0.0f});
    drawDebugPoint(a, engine::Color{0.0f, 1.0f, 1.0f});
    // Strict: the hook exactly on the straight continuation of A-B keeps the bend.
    if (beta > unwrapThreshold - alpha) unwrapLastPos();
}

void RopeBridge::unwrapLastPos() {
    if (ropePositions.size() < 2) return;  // the start point is never removed
    ropePositions.pop_back();
    collidedObjects.pop_back();
}

void RopeBridge::DrawSimpleRope() {
    if (!polylineRenderer) return;
    // The engine's polyline draws its points in world units, so the rope's world points are
    // handed over as they are: the start, the bends, then the hook.
    std::vector<engine::Vec2> points = ropePositions;
    points.push_back(hookPosition().xy());
    polylineRenderer->setPoints(std::move(points));
}

// The engine has no debug overlay in the game, so the marker crosses of the bends are not drawn;
// the call is kept where the unwrap test makes it so that an overlay can be plugged in here.
void RopeBridge::drawDebugPoint(engine::Vec2 /*point*/, engine::Color /*color*/) {}

void RopeBridge::OnPhaseStart() {}

void RopeBridge::buildCharacterList() {}

engine::Vec3 RopeBridge::getSlotPos(engine::Entity& /*character*/) {
    return {};
}

void RopeBridge::moveCharacter() {}

void RopeBridge::moveCharacters() {}

std::vector<engine::Vec3> RopeBridge::getPath() const {
    return {};
}

void RopeBridge::addUser() {}

void RopeBridge::releaseUser() {}
