#pragma once

#include "platform/engine/Entity.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"

namespace engine {
class Camera;
}

// Fits the camera on its entity to a number of world units: with the portrait constraint the view
// is UnitsSize high, with landscape UnitsSize wide. Also records the view's size and its nine
// anchor points (corners, middles of the edges, centre) around the camera position.
class ViewportHandler final : public engine::Component {
    ENGINE_COMPONENT(ViewportHandler, engine::Component)
public:
    enum class Constraint { Landscape = 0, Portrait = 1 };

    float UnitsSize = 1.0f;
    Constraint constraint = Constraint::Portrait;
    engine::Ref<engine::Camera> camera;

    float width = 0.0f;
    float height = 0.0f;
    engine::Vec3 TopLeft{}, TopCenter{}, TopRight{};
    engine::Vec3 MiddleLeft{}, MiddleCenter{}, MiddleRight{};
    engine::Vec3 BottomLeft{}, BottomCenter{}, BottomRight{};

    static void reflect(engine::Reflect<ViewportHandler>& r);

    // Sets the camera's half-height from UnitsSize and the constraint, then the size and anchors.
    void Setup();
};
