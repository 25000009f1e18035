/*
 * Encloses the main camera's view in four box colliders and keeps them fitted to it. All the
 * lifecycle callbacks run the same refresh, which works only when the walls are not built yet or
 * the view's size has changed. After a later resize it also pulls in the DragableObjects that the
 * old view contained. A camera that merely moves does not cause the walls to be placed again; they
 * hang on this component's entity.
 */
#include "puzzle/CameraSceneCollider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Entity.h"
#include "platform/engine/Layers.h"
#include "platform/engine/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "puzzle/DragableObject.h"

namespace {

// The order is shared with the scales and positions arrays in placeWalls; reorder all three
// together.
constexpr const char* kKeys[4] = {"Top", "Bottom", "Right", "Left"};

// How far a hook's collider reaches from its entity's position: what must stay inside the view.
float reachOf(const engine::Entity& hook) {
    // A circle grows with the larger axis scale: radius 0.5 at scale (2, -3) reaches 1.5. A box
    // reaches half its longer scaled side: size 2x1 at scale (1, 3) also gives 1.5. With neither,
    // only the position itself is kept inside.
    const engine::Vec3 scale = hook.lossyScale();
    const float grow = std::max(std::fabs(scale.x), std::fabs(scale.y));
    if (const auto* circle = hook.getComponent<engine::CircleCollider2D>()) return circle->radius() * grow;
    if (const auto* box = hook.getComponent<engine::BoxCollider2D>())
        return 0.5f * std::max(std::fabs(box->size().x * scale.x), std::fabs(box->size().y * scale.y));
    return 0.0f;
}

bool inside(engine::Vec2 p, engine::Vec2 centre, engine::Vec2 half) {
    return std::fabs(p.x - centre.x) <= half.x && std::fabs(p.y - centre.y) <= half.y;
}

}  // namespace

void CameraSceneCollider::onCreate() { refresh(); }

void CameraSceneCollider::onStart() { refresh(); }

void CameraSceneCollider::onFrame() { refresh(); }

// Measures the distances between screen corners mapped into the world, so the result does not
// depend on where the camera stands. A view 16 units wide and 9 high gives (8, 4.5).
engine::Vec2 CameraSceneCollider::viewHalfSize(const engine::Camera& camera) {
    const engine::Vec2 screen = engine::Screen::size();
    const engine::Vec2 origin = camera.screenToWorld({0.0f, 0.0f});
    const engine::Vec2 right = camera.screenToWorld({screen.x, 0.0f});
    const engine::Vec2 down = camera.screenToWorld({0.0f, screen.y});
    return {engine::Vec2::distance(origin, right) / 2.0f, engine::Vec2::distance(origin, down) / 2.0f};
}

void CameraSceneCollider::refresh() {
    const engine::Camera* camera = engine::Camera::main();
    // Without a camera there is no view to enclose yet.
    if (!camera) return;
    const engine::Vec2 size = viewHalfSize(*camera);
    const bool resized = std::fabs(size.x - screenSize.x) > 1e-4f || std::fabs(size.y - screenSize.y) > 1e-4f;
    if (built_ && !resized) return;

    // Saved before screenSize is overwritten, because bringHooksInside needs the old view to tell
    // which hooks were visible.
    const engine::Vec2 before = screenSize;
    const bool wasBuilt = built_;
    if (!built_) {
        const int solid = engine::LayerMask::NameToLayer("SolidGround");
        for (std::size_t i = 0; i < walls_.size(); ++i) {
            engine::Entity& wall = engine::World::current().createEntity(std::string(kKeys[i]) + "Collider");
            wall.addComponent<engine::BoxCollider2D>();
            wall.setParent(&entity(), true);
            // A negative index leaves the walls on the layer they were created with.
            if (solid >= 0) wall.setLayer(solid);
            walls_[i] = &wall;
        }
        built_ = true;
    }
    screenSize = size;
    const engine::Vec2 centre = camera->entity().position().xy();
    placeWalls(centre);
    // Skipped on the first build, when no earlier view has been measured to compare with.
    if (wasBuilt) bringHooksInside(centre, before);
}

void CameraSceneCollider::placeWalls(engine::Vec2 centre) {
    // For a view of half size (8, 4.5) around the origin and a thickness of 1, the top wall is
    // centred at y = 5 with a scale of 16 by 1, and the right one at x = 8.5 with a scale of 1 by
    // 9.
    const float half = colThickness / 2.0f;
    const engine::Vec3 scales[4] = {{2.0f * screenSize.x, colThickness, colThickness},
                                    {2.0f * screenSize.x, colThickness, colThickness},
                                    {colThickness, 2.0f * screenSize.y, colThickness},
                                    {colThickness, 2.0f * screenSize.y, colThickness}};
    // A wall's inner face lies on the view's edge and it is exactly as long as that edge, which
    // leaves a square gap of one thickness open at each outer corner.
    const engine::Vec3 positions[4] = {{centre.x, centre.y + screenSize.y + half, zPosition},
                                       {centre.x, centre.y - screenSize.y - half, zPosition},
                                       {centre.x + screenSize.x + half, centre.y, zPosition},
                                       {centre.x - screenSize.x - half, centre.y, zPosition}};
    for (std::size_t i = 0; i < walls_.size(); ++i) {
        engine::Entity* wall = walls_[i].get();
        if (!wall) continue;  // destroyed by someone else: that side stays open
        // The scale is relative to the parent while the position is in world space, so these sizes
        // are world units only under an unscaled parent.
        wall->setLocalScale(scales[i]);
        wall->setPosition(positions[i]);
    }
}

void CameraSceneCollider::bringHooksInside(engine::Vec2 centre, engine::Vec2 before) const {
    for (DragableObject* hook : engine::World::current().findObjectsOfType<DragableObject>()) {
        engine::Entity& e = hook->entity();
        const engine::Vec3 at = e.position();
        // Hooks of phases the camera has not reached were out of view before; they stay put.
        if (!inside(at.xy(), centre, before)) continue;
        const float reach = reachOf(e);
        // The floor of zero keeps the clamp's lower bound from passing its upper one, which
        // std::clamp does not allow. A hook too big for the view ends up at the centre on that
        // axis.
        const engine::Vec2 room{std::max(0.0f, screenSize.x - reach), std::max(0.0f, screenSize.y - reach)};
        if (inside(at.xy(), centre, room)) continue;
        // If the half width shrinks from 8 to 6 around x = 0, a hook at 7.5 with a reach of 1 has
        // room for 5 and moves to x = 5.
        const engine::Vec3 moved{std::clamp(at.x, centre.x - room.x, centre.x + room.x),
                                 std::clamp(at.y, centre.y - room.y, centre.y + room.y), at.z};
        e.setPosition(moved);
        // Stopped so that the speed it had before the move does not carry it on from the new
        // place.
        if (engine::Rigidbody2D* body = hook->bodyToMove.get()) body->setVelocity({0.0f, 0.0f});
    }
}
