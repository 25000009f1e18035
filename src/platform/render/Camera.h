#pragma once

#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Reflect.h"
#include "platform/render/Palette.h"
#include "platform/render/Renderer.h"
#include "platform/render/ViewTransform.h"

namespace engine {

// An orthographic camera looking down the z axis from its entity's position (the game keeps
// play at z = 0 and its camera at z = -10; only x and y place the view). It shows
// 2 * orthographicSize world units of height and as much width as the output's aspect gives;
// it does not rotate. Pixels are output pixels, origin top-left, y down.
class Camera final : public Component {
    ENGINE_COMPONENT(Camera, Component)
public:
    float orthographicSize = 6.0f;         // half the view's height, in world units
    Color backgroundColor = Palette::skyBottom;  // the main camera's clears the frame
    int depth = 0;                          // cameras draw in this order, lower first

    static void reflect(Reflect<Camera>& r) {
        r.field("orthographicSize", &Camera::orthographicSize)
            .field("backgroundColor", &Camera::backgroundColor)
            .field("depth", &Camera::depth);
    }

    // The first active and enabled camera on an entity tagged "MainCamera"; nullptr when none.
    static Camera* main();
    // Every active and enabled camera, by depth (then in the order they were enabled).
    static std::vector<Camera*> allCameras();

    // Against the current output (Screen).
    Vec2 screenToWorld(Vec2 pixel) const;
    Vec2 worldToScreen(Vec3 world) const;
    Bounds viewBounds() const;
    float aspect() const;
    // Against an output of the given size in pixels.
    ViewTransform viewTransform(Vec2 outputSize) const;
    Vec2 screenToWorld(Vec2 pixel, Vec2 outputSize) const { return viewTransform(outputSize).toWorld(pixel); }
    Vec2 worldToScreen(Vec3 world, Vec2 outputSize) const { return viewTransform(outputSize).toPixels(world.xy()); }
    Bounds viewBounds(Vec2 outputSize) const { return viewTransform(outputSize).bounds(); }

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
