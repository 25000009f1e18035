/*
 * Connects the rendering code to the engine in two steps. One function names the enum values and
 * registers the component types, and the other gives a world the system that draws them.
 */
#include <memory>

#include "platform/engine/EngineModules.h"
#include "platform/engine/Reflect.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Palette.h"
#include "platform/render/Polyline.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"

namespace engine {

void registerRenderTypes() {
    Palette::defineColorNames();
    // Each enumerator is paired with its text, so a value added to the enum needs its own pair
    // here to have a name.
    defineEnum<SpriteShape>({{"Rect", SpriteShape::Rect},
                             {"RoundedRect", SpriteShape::RoundedRect},
                             {"Circle", SpriteShape::Circle},
                             {"Polygon", SpriteShape::Polygon}});
    defineEnum<SpriteDrawMode>(
        {{"Simple", SpriteDrawMode::Simple}, {"Sliced", SpriteDrawMode::Sliced}, {"Tiled", SpriteDrawMode::Tiled}});
    defineEnum<TextAlign>({{"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}});
    registerComponent<Camera>();
    registerComponent<SpriteRenderer>();
    registerComponent<LineRenderer>();
    registerComponent<Polyline>();
    registerComponent<TextRenderer>();
}

void installRender(World& world, const SystemOptions& options) {
    // The world takes ownership of the system, which keeps a reference back to that world.
    world.addSystem(std::make_unique<RenderSystem>(world, options));
}

}  // namespace engine
