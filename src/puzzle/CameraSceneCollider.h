#pragma once

#include "engine/Entity.h"
#include "engine/Math.h"
#include "engine/Reflect.h"

// Surrounds the camera's view with four solid walls just outside its edges. The walls arrive with
// the rope puzzle's solid ground work, which fills onCreate; until then the component only holds
// its settings.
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
