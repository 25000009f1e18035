// One fixed physics step of a busy level: 200 kinematic characters walking over concave ground
// and through 50 static triggers (chests, traps, checkpoints), none of which Box2D pairs up by
// itself, so the engine's own overlap pass does most of the work.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/engine/EngineModules.h"
#include "platform/engine/Entity.h"
#include "platform/engine/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace {

using engine::Vec2;

constexpr int kCharacters = 200;
constexpr int kTriggers = 50;
constexpr int kRows = 4;
constexpr float kRowHeight = 4.0f;

struct Level {
    engine::World world;
    engine::PhysicsSystem* physics = nullptr;
    std::vector<engine::Rigidbody2D*> characters;  // owned by the world, alive for the benchmark
    std::vector<Vec2> homes;

    Level() {
        engine::registerEngineTypes();
        engine::installPhysics(world, engine::SystemOptions{});
        physics = world.system<engine::PhysicsSystem>();
        world.layers().setName(8, "Character");
        world.layers().setName(9, "SolidGround");
        world.layers().setCollides(8, 8, false);
        for (int row = 0; row < kRows; ++row) addGround(static_cast<float>(row) * kRowHeight);
        for (int i = 0; i < kTriggers; ++i) addTrigger(i);
        for (int i = 0; i < kCharacters; ++i) addCharacter(i);
    }

    void addGround(float top) {
        engine::Entity& e = world.createEntity("Ground");
        e.setLayer(9);
        std::vector<Vec2> outline{{0, top - 1}, {100, top - 1}};
        for (int k = 10; k > 0; --k) {  // a bumpy top: 22 corners, concave
            const float x = 10.0f * static_cast<float>(k);
            outline.push_back({x, top});
            outline.push_back({x - 5, top + (k % 2 ? 0.0f : -0.3f)});
        }
        outline.push_back({0, top});
        e.addComponent<engine::PolygonCollider2D>().setPoints(outline);
    }

    void addTrigger(int i) {
        engine::Entity& e = world.createEntity("Trigger");
        e.setPosition({2.0f * static_cast<float>(i) + 1.0f, static_cast<float>(i % kRows) * kRowHeight + 0.6f, 0});
        auto& box = e.addComponent<engine::BoxCollider2D>();
        box.setTrigger(true);
    }

    void addCharacter(int i) {
        engine::Entity& e = world.createEntity("Character");
        const Vec2 home{static_cast<float>(i / kRows) * 2.0f, static_cast<float>(i % kRows) * kRowHeight + 0.6f};
        e.setPosition({home, 0});
        e.setLayer(8);
        auto& rb = e.addComponent<engine::Rigidbody2D>();
        rb.setBodyType(engine::RigidbodyType2D::Kinematic);
        e.addComponent<engine::BoxCollider2D>().setSize({0.6f, 1.2f});
        characters.push_back(&rb);
        homes.push_back(home);
    }
};

// Characters pace back and forth by movePosition (the way the game walks them).
void BM_PhysicsStep_MovePosition(benchmark::State& state) {
    Level level;
    int step = 0;
    for (auto _ : state) {
        const float sway = 0.8f * std::sin(0.1f * static_cast<float>(step++));
        for (std::size_t i = 0; i < level.characters.size(); ++i)
            level.characters[i]->movePosition(level.homes[i] + Vec2{sway, 0});
        level.physics->physicsStep(0.02f);
    }
    state.counters["touching_pairs"] = static_cast<double>(level.physics->touchingPairCount());
}
BENCHMARK(BM_PhysicsStep_MovePosition)->Unit(benchmark::kMicrosecond);

// The same, moved by game code setting positions (every body teleported each step).
void BM_PhysicsStep_SetPosition(benchmark::State& state) {
    Level level;
    int step = 0;
    for (auto _ : state) {
        const float sway = 0.8f * std::sin(0.1f * static_cast<float>(step++));
        for (std::size_t i = 0; i < level.characters.size(); ++i)
            level.characters[i]->entity().setPosition({level.homes[i] + Vec2{sway, 0}, 0});
        level.physics->physicsStep(0.02f);
    }
    state.counters["touching_pairs"] = static_cast<double>(level.physics->touchingPairCount());
}
BENCHMARK(BM_PhysicsStep_SetPosition)->Unit(benchmark::kMicrosecond);

// Everyone standing still: the floor cost of a step.
void BM_PhysicsStep_Idle(benchmark::State& state) {
    Level level;
    for (auto _ : state) level.physics->physicsStep(0.02f);
    state.counters["touching_pairs"] = static_cast<double>(level.physics->touchingPairCount());
}
BENCHMARK(BM_PhysicsStep_Idle)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
