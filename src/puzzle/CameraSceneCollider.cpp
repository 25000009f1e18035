#include "puzzle/CameraSceneCollider.h"

#include <array>
#include <string>

#include "engine/Entity.h"
#include "engine/Layers.h"
#include "engine/World.h"
#include "physics/BoxCollider2D.h"
#include "render/Camera.h"
#include "render/Screen.h"

// The walls are built once, around the view as it is now; they move only with this entity.
void CameraSceneCollider::onCreate() {
    const engine::Camera* camera = engine::Camera::main();
    // Without a camera there is no view to enclose.
    if (!camera) return;

    const engine::Vec2 centre = camera->entity().position().xy();
    const engine::Vec2 screen = engine::Screen::size();
    const engine::Vec2 origin = camera->screenToWorld({0.0f, 0.0f});
    const engine::Vec2 right = camera->screenToWorld({screen.x, 0.0f});
    const engine::Vec2 down = camera->screenToWorld({0.0f, screen.y});
    screenSize = {engine::Vec2::distance(origin, right) / 2.0f, engine::Vec2::distance(origin, down) / 2.0f};

    const int solid = engine::LayerMask::NameToLayer("SolidGround");
    const float half = colThickness / 2.0f;
    struct Wall {
        const char* key;
        engine::Vec3 scale;
        engine::Vec3 position;
    };
    // A wall's inner face lies on the view's edge and it is exactly as long as that edge, which
    // leaves a square gap of one thickness open at each outer corner.
    const std::array<Wall, 4> walls{{
        {"Top",
         {2.0f * screenSize.x, colThickness, colThickness},
         {centre.x, centre.y + screenSize.y + half, zPosition}},
        {"Bottom",
         {2.0f * screenSize.x, colThickness, colThickness},
         {centre.x, centre.y - screenSize.y - half, zPosition}},
        {"Right",
         {colThickness, 2.0f * screenSize.y, colThickness},
         {centre.x + screenSize.x + half, centre.y, zPosition}},
        {"Left",
         {colThickness, 2.0f * screenSize.y, colThickness},
         {centre.x - screenSize.x - half, centre.y, zPosition}},
    }};
    for (const Wall& w : walls) {
        engine::Entity& wall = engine::World::current().createEntity(std::string(w.key) + "Collider");
        wall.addComponent<engine::BoxCollider2D>();
        wall.setParent(&entity(), true);
        if (solid >= 0) wall.setLayer(solid);
        wall.setLocalScale(w.scale);
        wall.setPosition(w.position);
    }
}
