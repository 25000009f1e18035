#pragma once

#include "engine/Entity.h"
#include "engine/Math.h"
#include "engine/Reflect.h"

// Surrounds the camera's view with four solid walls just outside its edges, built once when the
// component is created. Put it under the camera and the walls travel with the view.
class CameraSceneCollider final : public engine::Component {
    ENGINE_COMPONENT(CameraSceneCollider, engine::Component)
public:
    float colThickness = 0.5f;
    float zPosition = 0.0f;
    engine::Vec2 screenSize{};

    static void reflect(engine::Reflect<CameraSceneCollider>& r) {
        r.field("colThickness", &CameraSceneCollider::colThickness).field("zPosition", &CameraSceneCollider::zPosition);
    }

protected:
    void onCreate() override;
};
