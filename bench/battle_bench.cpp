// The game's physics step in a battle of n characters, each paired in the same process with its
// limits:
//   box2d      a raw b2World holding copies of the same bodies, moved where the game moved them;
//              the cost of b2World::Step (and the teleports) alone.
//   reference  plain C++ of the same battle rules (nearest enemy, keep apart from allies, walk,
//              attack on a timer) over a raw b2World of the same bodies: arrays and a grid, no
//              components.
// Reported per step in microseconds, and as ratios: game/reference, engine physics/box2d. The
// summary after the table gives the growth of the step from 100 to 400 characters as a power of n.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "BattleBench.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::Vec2;

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

b2Body* makeBox(b2World& world, Vec2 at, Vec2 size, Vec2 offset) {
    b2BodyDef def;
    def.type = b2_kinematicBody;
    def.position.Set(at.x, at.y);
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(size.x * 0.5f, size.y * 0.5f, b2Vec2(offset.x, offset.y), 0.0f);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.density = 1.0f;
    body->CreateFixture(&fixture);
    return body;
}

// Copies of the game's character bodies, teleported each step to where the game put them.
class RawMirror {
public:
    explicit RawMirror(const bench::GameBattle& battle) : world_(b2Vec2(0.0f, -9.81f)) {
        for (const engine::Ref<Character>& c : battle.characters) {
            const auto* box = c->getComponent<engine::BoxCollider2D>();
            bodies_.push_back(makeBox(world_, c->entity().position().xy(), box->size(), box->offset()));
        }
    }
    double step(const bench::GameBattle& battle) {
        const auto start = Clock::now();
        for (std::size_t i = 0; i < bodies_.size(); ++i) {
            const Vec2 p = battle.characters[i]->entity().position().xy();
            bodies_[i]->SetTransform(b2Vec2(p.x, p.y), 0.0f);
            bodies_[i]->SetAwake(true);
        }
        world_.Step(engine::Time::fixedDeltaTime(), 8, 3);
        return micros(Clock::now() - start);
    }

private:
    b2World world_;
    std::vector<b2Body*> bodies_;
};

// The battle rules in plain C++: units in registry order per side, a uniform grid of unit
// indices kept up to date as units move, so that each query looks at the few cells around.
class Reference {
public:
    explicit Reference(const bench::GameBattle& battle) : world_(b2Vec2(0.0f, -9.81f)) {
        for (const engine::Ref<Character>& c : battle.characters) {
            const auto* box = c->getComponent<engine::BoxCollider2D>();
            Unit u;
            u.position = c->entity().position().xy();
            u.body = makeBox(world_, u.position, box->size(), box->offset());
            u.side = c->selfFaction == GameManager::Faction::PlayerArmy ? 0 : 1;
            u.speed = c->velocity;
            u.range = c->attackRange;
            u.delay = c->attackingDelay;
            u.atk = c->atk;
            u.def = c->def;
            u.hp = c->_currentHp;
            u.order = static_cast<int>(side_[u.side].size());
            u.cell = cellOf(u.position);
            side_[u.side].push_back(static_cast<int>(units_.size()));
            units_.push_back(u);
        }
        for (int i = 0; i < static_cast<int>(units_.size()); ++i) grid_[units_[i].cell].push_back(i);
    }

    double step() {
        const auto start = Clock::now();
        const float dt = engine::Time::fixedDeltaTime();
        for (int i = 0; i < static_cast<int>(units_.size()); ++i) {
            Unit& u = units_[i];
            u.timer -= dt;
            if (const int ally = firstAllyWithin(i, 0.4f); ally >= 0) moveAway(i, units_[ally].position);
            if (u.target >= 0 && distance(u.position, units_[u.target].position) <= u.range) {
                if (u.timer <= 0.0f) {
                    Unit& t = units_[u.target];
                    t.hp -= std::max(1, u.atk - t.def);
                    u.timer = u.delay;
                }
                continue;
            }
            u.target = nearestEnemy(i);
            if (u.target >= 0) walk(i, units_[u.target].position, u.speed * dt);
        }
        for (const Unit& u : units_) {
            u.body->SetTransform(b2Vec2(u.position.x, u.position.y), 0.0f);
            u.body->SetAwake(true);
        }
        world_.Step(dt, 8, 3);
        return micros(Clock::now() - start);
    }

private:
    struct Unit {
        Vec2 position;
        b2Body* body = nullptr;
        int side = 0, order = 0, target = -1;
        float speed = 0, range = 0, delay = 0, timer = 0;
        int atk = 0, def = 0, hp = 0;
        long long cell = 0;
    };
    static constexpr float kCell = 1.0f;

    static long long cellKey(long long cx, long long cy) { return (cx << 32) ^ (cy & 0xFFFFFFFFll); }
    static long long cellOf(Vec2 p) {
        return cellKey(static_cast<long long>(std::floor(p.x / kCell)), static_cast<long long>(std::floor(p.y / kCell)));
    }
    static float distance(Vec2 a, Vec2 b) { return Vec2::distance(a, b); }

    void moveTo(int i, Vec2 p) {
        Unit& u = units_[i];
        u.position = p;
        const long long cell = cellOf(p);
        if (cell == u.cell) return;
        std::erase(grid_[u.cell], i);
        grid_[cell].push_back(i);
        u.cell = cell;
    }
    void walk(int i, Vec2 target, float maxStep) {
        const Vec2 current = units_[i].position;
        const Vec2 delta = target - current;
        const float d = delta.magnitude();
        moveTo(i, d <= maxStep ? target : current + delta / d * maxStep);
    }
    void moveAway(int i, Vec2 from) {
        const Vec2 away = units_[i].position - from;
        const float d = away.magnitude();
        const Vec2 dir = d < 1e-5f ? Vec2{} : away / d;
        walk(i, units_[i].position + dir, units_[i].speed * engine::Time::fixedDeltaTime());
    }
    template <class F>
    void forCellsAround(Vec2 p, int reach, F&& f) const {
        const auto cx = static_cast<long long>(std::floor(p.x / kCell));
        const auto cy = static_cast<long long>(std::floor(p.y / kCell));
        for (long long x = cx - reach; x <= cx + reach; ++x)
            for (long long y = cy - reach; y <= cy + reach; ++y)
                if (auto it = grid_.find(cellKey(x, y)); it != grid_.end()) f(it->second);
    }
    int firstAllyWithin(int i, float radius) const {
        const Unit& u = units_[i];
        int best = -1;
        forCellsAround(u.position, 1, [&](const std::vector<int>& cell) {
            for (int j : cell) {
                const Unit& o = units_[j];
                if (j == i || o.side != u.side || distance(u.position, o.position) >= radius) continue;
                if (best < 0 || o.order < units_[best].order) best = j;
            }
        });
        return best;
    }
    int nearestEnemy(int i) const {
        const Unit& u = units_[i];
        int best = -1;
        float bestDistance = Character::searchRadius;
        // Rings of cells until the nearest found is closer than anything the next ring could hold.
        for (int reach = 0; reach < 64; ++reach) {
            forCellsAround(u.position, reach, [&](const std::vector<int>& cell) {
                for (int j : cell) {
                    const Unit& o = units_[j];
                    if (o.side == u.side) continue;
                    const float d = distance(u.position, o.position);
                    if (d < bestDistance || (d == bestDistance && best >= 0 && o.order < units_[best].order)) {
                        bestDistance = d;
                        best = j;
                    }
                }
            });
            if (best >= 0 && bestDistance <= static_cast<float>(reach) * kCell) break;
        }
        return best;
    }

    b2World world_;
    std::vector<Unit> units_;
    std::vector<int> side_[2];
    std::map<long long, std::vector<int>> grid_;
};

struct StepFigures {
    double game = 0, hooks = 0, physics = 0, box2d = 0, reference = 0;
};
std::map<int, StepFigures> figures;

// The three sides take turns in blocks of steps, not step by step: each is measured in its own
// steady state, its data in the caches as its previous step left them. Step by step, each side's
// step would begin with the caches filled by the other two, which at 100 characters all three fit
// in and at 400 do not: the growth with n would measure the benchmark's own eviction.
constexpr int kTurn = 64;

void BM_BattleStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    bench::GameBattle battle(n);
    bench::intoTheMelee(battle);
    RawMirror raw(battle);
    Reference reference(battle);
    for (int i = 0; i < 100; ++i) reference.step();
    StepFigures sum;
    int owed = 0;  // game steps taken since the other two last had their turn
    auto othersTakeTheirTurn = [&] {
        for (int i = 0; i < owed; ++i) sum.box2d += raw.step(battle);
        for (int i = 0; i < owed; ++i) sum.reference += reference.step();
        owed = 0;
    };
    for (auto _ : state) {
        const auto start = Clock::now();
        battle.world().physicsHooks();
        const auto hooksDone = Clock::now();
        battle.world().physicsSystems();
        const auto done = Clock::now();
        const double game = micros(done - start);
        state.SetIterationTime(game * 1e-6);
        sum.game += game;
        sum.hooks += micros(hooksDone - start);
        sum.physics += micros(done - hooksDone);
        if (++owed == kTurn) othersTakeTheirTurn();
    }
    othersTakeTheirTurn();
    const double it = static_cast<double>(state.iterations());
    StepFigures mean{sum.game / it, sum.hooks / it, sum.physics / it, sum.box2d / it, sum.reference / it};
    figures[n] = mean;
    state.counters["hooks_us"] = mean.hooks;
    state.counters["physics_us"] = mean.physics;
    state.counters["box2d_us"] = mean.box2d;
    state.counters["reference_us"] = mean.reference;
    state.counters["game/reference"] = mean.game / mean.reference;
    state.counters["physics/box2d"] = mean.physics / mean.box2d;
}
BENCHMARK(BM_BattleStep)->Arg(20)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The engine's closest-hit ray cast against b2World::RayCast with the same filter, through the
// bodies of a battle of 200.
class ClosestSolid final : public b2RayCastCallback {
public:
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2&, float fraction) override {
        if (fixture->IsSensor()) return -1.0f;
        hit = point;
        return fraction;
    }
    b2Vec2 hit{};
};

void BM_Raycast(benchmark::State& state) {
    bench::GameBattle battle(200);
    battle.world().physicsStep();
    b2World& raw = battle.physics->world();
    double engineTime = 0, rawTime = 0;
    int ray = 0, hits = 0;
    for (auto _ : state) {
        const float y = -3.2f + 0.013f * static_cast<float>(ray++ % 500);
        const Vec2 from{-12.0f, y};
        auto start = Clock::now();
        const auto hit = engine::Physics2D::raycast(from, {1.0f, 0.02f}, 30.0f);
        auto mid = Clock::now();
        ClosestSolid callback;
        raw.RayCast(&callback, b2Vec2(from.x, from.y), b2Vec2(from.x + 30.0f, from.y + 0.6f));
        auto end = Clock::now();
        benchmark::DoNotOptimize(hit);
        hits += hit ? 1 : 0;
        engineTime += micros(mid - start);
        rawTime += micros(end - mid);
        state.SetIterationTime(micros(mid - start) * 1e-6);
    }
    state.counters["box2d_us"] = rawTime / static_cast<double>(state.iterations());
    state.counters["engine/box2d"] = engineTime / rawTime;
    state.counters["hit_share"] = hits / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A whole headless frame at 200 characters (one physics step each: a frame of 0.02 s), against
// that frame's physics step. With a camera, as a level has one over its battle (every character
// in view), the frame also works out the view checks.
void headlessFrame(benchmark::State& state, bool camera) {
    const int n = static_cast<int>(state.range(0));
    bench::GameBattle battle(n);
    if (camera) {
        engine::Entity& e = battle.world().createEntity("Main Camera");
        e.setTag("MainCamera");
        e.setPosition({0, 0, -10});
        e.addComponent<engine::Camera>();
    }
    for (int i = 0; i < 100; ++i) battle.world().frame(engine::Time::fixedDeltaTime());
    double frameTime = 0, stepTime = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        battle.world().frame(engine::Time::fixedDeltaTime());
        auto mid = Clock::now();
        battle.world().physicsStep();  // paired: the step alone, on the same world
        auto end = Clock::now();
        frameTime += micros(mid - start);
        stepTime += micros(end - mid);
        state.SetIterationTime(micros(mid - start) * 1e-6);
    }
    state.counters["step_us"] = stepTime / static_cast<double>(state.iterations());
    state.counters["frame/step"] = frameTime / stepTime;
    double alive = 0;
    for (const engine::Ref<Character>& c : battle.characters) alive += c ? 1 : 0;
    state.counters["characters"] = alive;  // at the end (one that leaves every view is gone)
}
void BM_HeadlessFrame(benchmark::State& state) { headlessFrame(state, false); }
void BM_HeadlessFrameInView(benchmark::State& state) { headlessFrame(state, true); }
BENCHMARK(BM_HeadlessFrame)->Arg(200)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeadlessFrameInView)->Arg(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (figures.count(100) && figures.count(400)) {
        const double growth = std::log(figures[400].game / figures[100].game) / std::log(4.0);
        const double rawGrowth = std::log(figures[400].box2d / figures[100].box2d) / std::log(4.0);
        std::printf("\nbattle step growth from 100 to 400 characters: game n^%.2f, raw Box2D n^%.2f\n", growth,
                    rawGrowth);
    }
    for (const auto& [n, f] : figures)
        std::printf("n=%3d  game %8.1f us = %5.2fx reference (%7.1f us); engine physics %7.1f us = %5.2fx box2d (%6.1f us)\n",
                    n, f.game, f.game / f.reference, f.reference, f.physics, f.physics / f.box2d, f.box2d);
    return 0;
}
