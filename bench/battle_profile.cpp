// A driver for profilers: the battle of battle_bench's BM_BattleStep at one size, its warm-up,
// then a given number of the game's frames (one physics step each) played as the bench plays
// them (everyone put back every bench::kCycle frames, so that characters walk and fight). Under
// callgrind, collection is switched on for the measured frames only (run with
// --collect-atstart=no); the step's share is World::runPhysicsSteps' inclusive cost.
//
//   battle_profile <characters> <steps> [warm-up count, default 100] [frames|steps]
//
// The warm-up is that many frames of the game (as battle_bench), or with "steps" that many
// physics steps alone (which start nothing and end nothing: for comparing the two).
//
// After the frames it prints what the battle did in them, for comparing sizes: how many
// characters moved per step, how many were attacking, how many bodies Box2D holds awake.
#include <box2d/box2d.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BattleBench.h"
#include "platform/render/RenderSystem.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <characters> <steps> [warm-up count] [frames|steps]\n", argv[0]);
        return 2;
    }
    const int n = std::atoi(argv[1]);
    const int steps = std::atoi(argv[2]);
    const int warmUp = argc > 3 ? std::atoi(argv[3]) : 100;
    const std::string warmUpKind = argc > 4 ? argv[4] : "frames";
    if (n < 2 || steps < 1 || warmUp < 0 || (warmUpKind != "frames" && warmUpKind != "steps")) {
        std::fprintf(stderr, "characters: at least 2; steps: at least 1; warm-up: not negative, frames or steps\n");
        return 2;
    }
    bench::GameBattle battle(n);
    for (int i = 0; i < warmUp; ++i) {
        if (warmUpKind == "frames")
            battle.world().frame(engine::Time::fixedDeltaTime());
        else
            battle.world().physicsStep();
    }

    // Components still waiting for their start sit in the physics pass's list (only a start, then
    // a call, shows that one has no physics hook): a cost per step that a frame would end.
    int waiting = 0;
    auto walk = [&](auto& self, const engine::Entity& e) -> void {
        if (!e.activeSelf()) return;
        for (const auto& c : e.components()) waiting += !c->started() && c->mayHavePhysicsStep() ? 1 : 0;
        for (const auto& child : e.children()) self(self, *child);
    };
    for (const engine::Ref<Character>& c : battle.characters) walk(walk, c->entity());
    const auto* render = battle.world().system<engine::RenderSystem>();
    const engine::RenderOrder::Work orderBefore = render ? render->renderOrder().work() : engine::RenderOrder::Work{};
    std::vector<engine::Vec2> before(battle.characters.size());
    long long moved = 0;
    double micros = 0;
    for (int s = 0; s < steps; ++s) {
        for (std::size_t i = 0; i < before.size(); ++i) before[i] = battle.characters[i]->entity().position().xy();
        const auto start = std::chrono::steady_clock::now();
        if (s % bench::kCycle == 0) battle.reset();
        CALLGRIND_TOGGLE_COLLECT;
        battle.world().frame(engine::Time::fixedDeltaTime());
        CALLGRIND_TOGGLE_COLLECT;
        micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        for (std::size_t i = 0; i < before.size(); ++i)
            moved += battle.characters[i]->entity().position().xy() != before[i] ? 1 : 0;
    }
    if (render) {
        const engine::RenderOrder::Work& w = render->renderOrder().work();
        std::printf("draw order per frame: %.2f roots filed, %.2f renderers moved, %.2f merges (%zu renderers kept)\n",
                    static_cast<double>(w.rootsFiled - orderBefore.rootsFiled) / steps,
                    static_cast<double>(w.renderersMoved - orderBefore.renderersMoved) / steps,
                    static_cast<double>(w.merges - orderBefore.merges) / steps, render->renderOrder().entries().size());
    }
    int awake = 0, contacts = 0;
    b2World& world = battle.physics->world();
    for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext()) awake += b->IsAwake() ? 1 : 0;
    for (const b2Contact* c = world.GetContactList(); c; c = c->GetNext()) ++contacts;
    const int waitingBefore = waiting;
    waiting = 0;
    for (const engine::Ref<Character>& c : battle.characters) walk(walk, c->entity());
    int attacking = 0;
    for (const engine::Ref<Character>& c : battle.characters)
        attacking += c->lockedTarget && c->ReachedTarget(*c->lockedTarget) ? 1 : 0;
    std::printf("n=%d steps=%d: %.2f us per step; moved per step %.1f (%.2f of n), attacking now %d (%.2f of n), awake bodies %d, "
                "contacts %d, touching pairs %zu, components waiting for their start %.2f per character before the steps, %.2f after\n",
                n, steps, micros / steps, static_cast<double>(moved) / steps, static_cast<double>(moved) / steps / n, attacking,
                static_cast<double>(attacking) / n, awake, contacts, battle.physics->touchingPairCount(),
                static_cast<double>(waitingBefore) / n, static_cast<double>(waiting) / n);
    return 0;
}
