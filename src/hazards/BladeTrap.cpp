/*
 * Looks up the line and blades once at the start, then rewrites all nine line points each frame as
 * one continuous stroke: hub, blade, hub, blade, and back to the hub.
 */
#include "hazards/BladeTrap.h"

#include <string>

#include "platform/render/LineRenderer.h"

void BladeTrap::onStart() {
    lineRenderer = entity().getComponent<engine::LineRenderer>();
    // DrawLine draws only while the line has exactly this many points.
    if (engine::LineRenderer* line = lineRenderer.get()) line->setPositionCount(kLinePoints);
    for (int i = 1; i <= kBladeCount; ++i) blades.emplace_back(entity().findChild("Blade" + std::to_string(i)));
}

void BladeTrap::onFrame() { DrawLine(); }

void BladeTrap::DrawLine() {
    engine::LineRenderer* line = lineRenderer.get();
    if (!line || line->positionCount() != kLinePoints) return;
    const engine::Vec3 hub = entity().position();
    for (int i = 0; i < kBladeCount; ++i) {
        // Even points are the hub, odd ones a blade: i = 2 fills points 4 and 5.
        line->setPosition(2 * i, hub);
        // A blade that is gone folds its spoke back into the hub.
        const engine::Entity* blade =
            static_cast<std::size_t>(i) < blades.size() ? blades[static_cast<std::size_t>(i)].get() : nullptr;
        line->setPosition(2 * i + 1, blade ? blade->position() : hub);
    }
    line->setPosition(kLinePoints - 1, hub);
}
