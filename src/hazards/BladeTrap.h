#pragma once

#include <vector>

#include "platform/engine/Entity.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"

namespace engine {
class LineRenderer;
}

// The arms of a four-bladed trap: a star of four spokes from the hub to each of the children
// "Blade1" to "Blade4", drawn every frame so the arms follow the blades wherever they move. The
// blades themselves carry what makes them deadly.
class BladeTrap final : public engine::Component {
    ENGINE_COMPONENT(BladeTrap, engine::Component)
public:
    static constexpr int kBladeCount = 4;
    static constexpr int kLinePoints = 2 * kBladeCount + 1;

    engine::Ref<engine::LineRenderer> lineRenderer;
    std::vector<engine::Ref<engine::Entity>> blades;

    static void reflect(engine::Reflect<BladeTrap>&) {}

    void DrawLine();

protected:
    void onStart() override;
    void onFrame() override;
};
