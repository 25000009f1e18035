#include <memory>

#include "engine/EngineModules.h"
#include "engine/Reflect.h"
#include "engine/World.h"
#include "render/Camera.h"
#include "render/LineRenderer.h"
#include "render/Palette.h"
#include "render/Polyline.h"
#include "render/RenderSystem.h"
#include "render/SpriteRenderer.h"
#include "render/TextRenderer.h"

namespace engine {

void registerRenderTypes() {
    Palette::defineColorNames();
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
    world.addSystem(std::make_unique<RenderSystem>(world, options));
}

}  // namespace engine
