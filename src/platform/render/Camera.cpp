/*
 * Keeps a list of the enabled cameras and gives the transforms between world units and pixels.
 * onEnable and onDisable maintain the list; main and allCameras walk it and still check that a
 * camera is active. The conversions all rest on viewTransform, and the overloads without a size
 * pass the current one of Screen.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/engine/Entity.h"
#include "platform/engine/Ref.h"
#include "platform/render/Screen.h"

namespace engine {

namespace {
// The enabled cameras, so that Camera::main() (asked often by game code) walks a handful of
// entries instead of the scene tree.
std::vector<Ref<Camera>>& enabledCameras() {
    static std::vector<Ref<Camera>> cameras;
    return cameras;
}

constexpr float kSmallestSize = 1e-3f;  // a zero or negative size would divide by zero
}  // namespace

void Camera::onEnable() { enabledCameras().emplace_back(this); }

void Camera::onDisable() {
    // Entries that read as empty go too, so the list does not grow with cameras that are gone.
    std::erase_if(enabledCameras(), [this](const Ref<Camera>& c) { return c.empty() || c.get() == this; });
}

Camera* Camera::main() {
    for (const Ref<Camera>& c : enabledCameras())
        if (c && c->isActiveAndEnabled() && c->entity().compareTag("MainCamera")) return c.get();
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (const Ref<Camera>& c : enabledCameras())
        if (c && c->isActiveAndEnabled()) out.push_back(c.get());
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

ViewTransform Camera::viewTransform(Vec2 outputSize) const {
    const Vec2 size{std::max(1.0f, outputSize.x), std::max(1.0f, outputSize.y)};
    const float half = std::max(kSmallestSize, orthographicSize);
    // The second value is pixels per world unit: an output 720 pixels high with orthographicSize 6
    // gives 720 / 12 = 60.
    return {entity().position().xy(), size.y / (2.0f * half), size};
}

Vec2 Camera::screenToWorld(Vec2 pixel) const { return screenToWorld(pixel, Screen::size()); }
Vec2 Camera::worldToScreen(Vec3 world) const { return worldToScreen(world, Screen::size()); }
Bounds Camera::viewBounds() const { return viewBounds(Screen::size()); }
float Camera::aspect() const { return Screen::size().x / Screen::size().y; }

}  // namespace engine
