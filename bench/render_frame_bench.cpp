// One frame of a busy level: 300 outlined shapes (boxes, rounded boxes, circles, concave ground
// pieces) and a 40-point rope, drawn into the software renderer over a 1280x720 picture, the
// renderer headless screenshots use and the slowest one a player can get.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/engine/EngineModules.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Painter.h"
#include "platform/render/Palette.h"
#include "platform/render/Polyline.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/sdl/SdlBackend.h"

namespace {

using engine::SpriteShape;
using engine::Vec2;

void buildLevel(engine::World& world) {
    engine::Entity& cameraEntity = world.createEntity("Main Camera");
    cameraEntity.setTag("MainCamera");
    cameraEntity.setPosition({0, 0, -10});
    cameraEntity.addComponent<engine::Camera>();

    const SpriteShape shapes[] = {SpriteShape::Rect, SpriteShape::RoundedRect, SpriteShape::Circle,
                                  SpriteShape::Polygon};
    const engine::Color colors[] = {engine::Palette::stone, engine::Palette::playerBlue, engine::Palette::goblinGreen,
                                    engine::Palette::gold, engine::Palette::hazard};
    for (int i = 0; i < 300; ++i) {
        engine::Entity& e = world.createEntity("Shape");
        e.setPosition({-10.0f + static_cast<float>(i % 20) * 1.05f, -5.5f + static_cast<float>(i / 20) * 0.78f, 0});
        e.setRotation(static_cast<float>(i * 7 % 45));
        auto& s = e.addComponent<engine::SpriteRenderer>();
        s.shape = shapes[i % 4];
        s.size = {0.9f, 0.7f};
        s.cornerRadius = 0.2f;
        s.points = {{-0.45f, -0.35f}, {0.45f, -0.35f}, {0.45f, 0.35f}, {0.0f, 0.0f}, {-0.45f, 0.35f}};
        s.color = colors[i % 5];
        s.outline = true;
        s.sortingOrder = i % 3;
    }

    std::vector<Vec2> rope;
    for (int i = 0; i < 40; ++i) {
        const float t = static_cast<float>(i) / 39.0f;
        rope.push_back({-9.0f + 18.0f * t, 2.0f - 3.0f * std::sin(t * 3.14159f)});
    }
    auto& line = world.createEntity("Rope").addComponent<engine::Polyline>();
    line.color = engine::Palette::wood;
    line.width = 0.12f;
    line.outline = true;
    line.setPoints(rope);
}

void BM_SoftwareFrame(benchmark::State& state) {
    engine::World world;
    engine::SystemOptions options;  // headless: the frame is drawn only where the benchmark asks
    auto& render = world.addSystem(std::make_unique<engine::RenderSystem>(world, options));
    buildLevel(world);
    auto target = engine::SdlBackend::overSurface(1280, 720);
    if (!target) {
        state.SkipWithError("no software renderer");
        return;
    }
    engine::Painter painter(*target);
    for (auto _ : state) {
        render.drawFrame(painter);
        SDL_RenderFlush(target->renderer());  // the software renderer rasterises here
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SoftwareFrame)->Unit(benchmark::kMillisecond);

// The same frame headless: triangles are made and counted, nothing is rasterised.
void BM_HeadlessFrame(benchmark::State& state) {
    engine::World world;
    world.addSystem(std::make_unique<engine::RenderSystem>(world, engine::SystemOptions{}));
    buildLevel(world);
    for (auto _ : state) world.frame(1.0f / 60.0f);
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
