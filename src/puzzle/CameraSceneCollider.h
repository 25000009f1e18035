#pragma once

#include <array>

#include "platform/engine/Entity.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"

namespace engine {
class Camera;
}

// Surrounds the camera's view with four solid walls just outside its edges. The walls are built
// as soon as there is a main camera (a collider placed in a scene is created before the scene's
// camera is registered, so it waits for it) and built again around the view whenever the view's
// size changes (a resized window); a hook that the narrower view left outside is brought back
// inside it. Put it under the camera and the walls travel with the view.
class CameraSceneCollider final : public engine::Component {
    ENGINE_COMPONENT(CameraSceneCollider, engine::Component)
public:
    float colThickness = 0.5f;
    float zPosition = 0.0f;
    engine::Vec2 screenSize{};

    static void reflect(engine::Reflect<CameraSceneCollider>& r) {
        r.field("colThickness", &CameraSceneCollider::colThickness).field("zPosition", &CameraSceneCollider::zPosition);
    }

    // Whether the four walls stand.
    bool built() const { return built_; }

protected:
    // Each of them builds the walls if there is a camera by then, or rebuilds them when the view's
    // size has changed since.
    void onCreate() override;
    void onStart() override;
    void onFrame() override;

private:
    void refresh();
    static engine::Vec2 viewHalfSize(const engine::Camera& camera);
    void placeWalls(engine::Vec2 centre);
    // Every draggable hook that stood inside the view of half size `before` (around centre) and
    // is no longer inside the current one is moved just inside it.
    void bringHooksInside(engine::Vec2 centre, engine::Vec2 before) const;

    bool built_ = false;
    std::array<engine::Ref<engine::Entity>, 4> walls_;  // Top, Bottom, Right, Left
};
