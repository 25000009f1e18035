#pragma once

#include <box2d/box2d.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

class Entity;

// An affine map of the plane: p -> origin + ex * p.x + ey * p.y. Entity transforms (scale, then
// rotation, then translation, through every parent) compose into one of these.
struct Affine2 {
    Vec2 origin{};
    Vec2 ex{1.0f, 0.0f};
    Vec2 ey{0.0f, 1.0f};

    Vec2 apply(Vec2 p) const { return origin + ex * p.x + ey * p.y; }
    // Local space of the entity to world space.
    static Affine2 ofEntity(const Entity& e);
    // World space to the frame of a body placed at the entity (position and rotation, no scale).
    static Affine2 toBodyFrameOf(const Entity& e);
    Affine2 then(const Affine2& next) const;  // this map first, then next
};

// Collects a collider's shapes in the frame of the body they go on. Every shape is checked the
// way Box2D would assert on it (a corner too close to another, a hull that is a line, a radius of
// nothing), so a degenerate one is dropped here instead of aborting the process.
class ShapeBuilder final {
public:
    explicit ShapeBuilder(Affine2 localToBody) : map_(localToBody) {}

    // A circle in the collider's local space; its radius scales with the larger axis scale.
    bool addCircle(Vec2 localCenter, float localRadius);
    // A convex outline of at most eight corners in the collider's local space.
    bool addConvex(const std::vector<Vec2>& localCorners);

    // What is wrong with the authored shape (logged once, with the collider's entity path).
    void reportError(std::string text) { problem_ = std::move(text); }
    const std::optional<std::string>& problem() const { return problem_; }

    std::size_t shapeCount() const { return polygons_.size() + circles_.size(); }
    const std::vector<b2PolygonShape>& polygons() const { return polygons_; }
    const std::vector<b2CircleShape>& circles() const { return circles_; }

private:
    Affine2 map_;
    std::vector<b2PolygonShape> polygons_;
    std::vector<b2CircleShape> circles_;
    std::optional<std::string> problem_;
};

}  // namespace engine
