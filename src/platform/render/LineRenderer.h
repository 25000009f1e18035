#pragma once

#include <vector>

#include "platform/engine/Reflect.h"
#include "platform/render/Renderer.h"

namespace engine {

// A thick line through a list of points, in world units or in its entity's local space. Code
// that moves it every frame sets its points one by one (setPositionCount, setPosition). The
// colour blends from startColor to endColor along its length, tinted by `color`.
class LineRenderer final : public Renderer {
    ENGINE_COMPONENT(LineRenderer, Renderer)
public:
    std::vector<Vec2> positions;
    bool useWorldSpace = true;
    float width = 0.1f;  // world units, whatever the entity's scale
    Color startColor = Color::white();
    Color endColor = Color::white();
    bool loop = false;  // the last point joins the first
    bool roundJoins = true;
    bool roundCaps = true;

    static void reflect(Reflect<LineRenderer>& r);

    int positionCount() const { return static_cast<int>(positions.size()); }
    // New points start at the origin; a negative count is taken as none.
    void setPositionCount(int count);
    // An index outside the points is an error line and changes nothing.
    void setPosition(int index, Vec3 position);
    Vec3 getPosition(int index) const;
    void setPositions(std::vector<Vec2> points) { positions = std::move(points); }

    // The points in world units (through the entity's transform unless useWorldSpace).
    void worldPoints(std::vector<Vec2>& out) const;

    Bounds worldBounds() const override;
    void draw(RenderContext& context) const override;

private:
    bool validIndex(int index, const char* call) const;
};

}  // namespace engine
