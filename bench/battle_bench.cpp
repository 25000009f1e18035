// The game's physics step in a battle of n characters as the game plays it, frame by frame (one
// physics step a frame: attack timers count down in frames, so blows land and characters walk
// only in frames), each paired in the same process with its limits, doing the same work:
//   box2d      a raw b2World holding copies of the same bodies; each step the bodies the game
//              moved are teleported where it put them (SetTransform, which wakes them), then
//              b2World::Step: the Box2D calls the engine's physics makes, and nothing else.
//   reference  plain C++ of the same battle rules (nearest enemy, keep apart from allies, walk,
//              attack on a timer) over a raw b2World of the same bodies: arrays and a grid, no
//              components; the units that moved are teleported, then the world steps.
// Each side counts its work per step (bodies moved, bodies awake after the step, touching
// contacts, blows landed) and prints it beside the times, so that the ratios can be seen to
// compare like with like. The game's step is timed inside the frames it plays (hooks and the
// physics systems, World::setTimingFrames); a headless frame is held against its own step.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>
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

// Copies of the game's character bodies, teleported each step to where the game put those that
// moved.
class RawMirror {
public:
    explicit RawMirror(const bench::GameBattle& battle) : world_(b2Vec2(0.0f, -9.81f)) {
        for (const engine::Ref<Character>& c : battle.characters) {
            const auto* box = c->getComponent<engine::BoxCollider2D>();
            bodies_.push_back(makeBox(world_, c->entity().position().xy(), box->size(), box->offset()));
        }
    }
    // One step to the positions the game's characters had after one of its steps.
    double step(const std::vector<Vec2>& positions, bench::StepWork& work) {
        const auto start = Clock::now();
        int moved = 0;
        for (std::size_t i = 0; i < bodies_.size(); ++i) {
            const b2Vec2 p(positions[i].x, positions[i].y);
            if (bodies_[i]->GetPosition() == p) continue;
            // As the engine's teleport: a set transform wakes nothing, and a sleeping body makes
            // no new contacts.
            bodies_[i]->SetTransform(p, 0.0f);
            bodies_[i]->SetAwake(true);
            ++moved;
        }
        world_.Step(engine::Time::fixedDeltaTime(), 8, 3);
        const double us = micros(Clock::now() - start);
        work.moved += moved;
        bench::countWorld(world_, work);
        return us;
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
            u.start = battle.starts[units_.size()];
            u.body = makeBox(world_, u.position, box->size(), box->offset());
            u.side = c->selfFaction == GameManager::Faction::PlayerArmy ? 0 : 1;
            u.speed = c->velocity;
            u.range = c->attackRange;
            u.delay = c->attackingDelay;
            u.atk = c->atk;
            u.def = c->def;
            u.hp = c->_currentHp;
            u.fullHp = c->_currentHp;
            u.order = static_cast<int>(side_[u.side].size());
            u.cell = cellOf(u.position);
            side_[u.side].push_back(static_cast<int>(units_.size()));
            units_.push_back(u);
        }
        for (int i = 0; i < static_cast<int>(units_.size()); ++i) grid_[units_[i].cell].push_back(i);
    }

    // Back to the start of a cycle, as GameBattle::reset: the positions and health it began with.
    void reset() {
        for (int i = 0; i < static_cast<int>(units_.size()); ++i) {
            moveTo(i, units_[i].start);
            units_[i].hp = units_[i].fullHp;
        }
    }

    double step(bench::StepWork& work) {
        if (steps_++ % bench::kCycle == 0) reset();
        const auto start = Clock::now();
        const float dt = engine::Time::fixedDeltaTime();
        int blows = 0;
        for (int i = 0; i < static_cast<int>(units_.size()); ++i) {
            Unit& u = units_[i];
            u.timer -= dt;
            if (const int ally = firstAllyWithin(i, 0.4f); ally >= 0) moveAway(i, units_[ally].position);
            if (u.target >= 0 && distance(u.position, units_[u.target].position) <= u.range) {
                if (u.timer <= 0.0f) {
                    Unit& t = units_[u.target];
                    t.hp -= std::max(1, u.atk - t.def);
                    u.timer = u.delay;
                    ++blows;
                }
                continue;
            }
            u.target = nearestEnemy(i);
            if (u.target >= 0) walk(i, units_[u.target].position, u.speed * dt);
        }
        int moved = 0;
        for (const Unit& u : units_) {
            const b2Vec2 p(u.position.x, u.position.y);
            if (u.body->GetPosition() == p) continue;
            u.body->SetTransform(p, 0.0f);
            u.body->SetAwake(true);
            ++moved;
        }
        world_.Step(dt, 8, 3);
        const double us = micros(Clock::now() - start);
        work.moved += moved;
        work.blows += blows;
        bench::countWorld(world_, work);
        return us;
    }

private:
    struct Unit {
        Vec2 position, start;
        b2Body* body = nullptr;
        int side = 0, order = 0, target = -1;
        float speed = 0, range = 0, delay = 0, timer = 0;
        int atk = 0, def = 0, hp = 0, fullHp = 0;
        int cell = 0;
    };
    static constexpr float kCell = 1.0f;

    // A flat grid over the battlefield (cells of kCell, kSide of them each way around the
    // origin); a unit beyond it is filed in the edge cell, which only widens that cell.
    static constexpr int kSide = 64;
    static int axisCell(float v) {
        return std::clamp(static_cast<int>(std::floor(v / kCell)) + kSide / 2, 0, kSide - 1);
    }
    static int cellOf(Vec2 p) { return axisCell(p.y) * kSide + axisCell(p.x); }
    static float distance(Vec2 a, Vec2 b) { return Vec2::distance(a, b); }

    void moveTo(int i, Vec2 p) {
        Unit& u = units_[i];
        u.position = p;
        const int cell = cellOf(p);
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
    // The cells at exactly `reach` cells from p's (the ring), or all within it when `filled`.
    template <class F>
    void forCellsAround(Vec2 p, int reach, F&& f, bool filled = true) const {
        const int cx = axisCell(p.x), cy = axisCell(p.y);
        for (int y = std::max(0, cy - reach); y <= std::min(kSide - 1, cy + reach); ++y)
            for (int x = std::max(0, cx - reach); x <= std::min(kSide - 1, cx + reach); ++x) {
                if (!filled && std::abs(x - cx) != reach && std::abs(y - cy) != reach) continue;
                if (const std::vector<int>& cell = grid_[y * kSide + x]; !cell.empty()) f(cell);
            }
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
            }, false);  // the ring alone: the cells inside it were looked at before
            if (best >= 0 && bestDistance <= static_cast<float>(reach) * kCell) break;
        }
        return best;
    }

    b2World world_;
    long long steps_ = 0;
    std::vector<Unit> units_;
    std::vector<int> side_[2];
    std::vector<std::vector<int>> grid_ = std::vector<std::vector<int>>(kSide * kSide);
};

struct StepFigures {
    double game = 0, hooks = 0, physics = 0, box2d = 0, reference = 0;
    bench::StepWork gameWork, box2dWork, referenceWork;
};
std::map<int, StepFigures> figures;

// The three sides take turns in blocks of steps, not step by step: each is measured in its own
// steady state, its data in the caches as its previous step left them. Step by step, each side's
// step would begin with the caches filled by the other two, which at 100 characters all three fit
// in and at 400 do not: the growth with n would measure the benchmark's own eviction. The raw
// mirror replays the block's positions, kept as the game made them.
constexpr int kTurn = 64;

void counters(benchmark::State& state, const char* prefix, const bench::StepWork& w) {
    const std::string p(prefix);
    state.counters[p + "_moved"] = w.moved;
    state.counters[p + "_awake"] = w.awake;
    state.counters[p + "_contacts"] = w.contacts;
    state.counters[p + "_blows"] = w.blows;
}

void BM_BattleStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    bench::GameBattle battle(n);
    bench::intoTheMelee(battle);
    RawMirror raw(battle);
    Reference reference(battle);
    bench::GameWork gameWork(battle);
    // The mirror starts where the game stands now.
    bench::StepWork ignored;
    raw.step(gameWork.positions(), ignored);
    battle.world().setTimingFrames(true);
    StepFigures sum;
    std::vector<std::vector<Vec2>> block;  // the game's positions after each step of the block
    auto othersTakeTheirTurn = [&] {
        for (const std::vector<Vec2>& positions : block) sum.box2d += raw.step(positions, sum.box2dWork);
        for (std::size_t i = 0; i < block.size(); ++i) sum.reference += reference.step(sum.referenceWork);
        block.clear();
    };
    long long steps = 0;
    for (auto _ : state) {
        if (steps++ % bench::kCycle == 0) battle.reset();
        battle.world().frame(engine::Time::fixedDeltaTime());
        const engine::World::FrameTimes& t = battle.world().lastFrameTimes();
        const double hooks = t.hooksSeconds * 1e6, physics = t.systemsSeconds * 1e6;
        state.SetIterationTime((hooks + physics) * 1e-6);
        sum.game += hooks + physics;
        sum.hooks += hooks;
        sum.physics += physics;
        sum.gameWork += gameWork.step();
        block.push_back(gameWork.positions());
        if (static_cast<int>(block.size()) == kTurn) othersTakeTheirTurn();
    }
    othersTakeTheirTurn();
    battle.world().setTimingFrames(false);
    const double it = static_cast<double>(state.iterations());
    StepFigures mean{sum.game / it,          sum.hooks / it,
                     sum.physics / it,       sum.box2d / it,
                     sum.reference / it,     sum.gameWork.per(it),
                     sum.box2dWork.per(it),  sum.referenceWork.per(it)};
    figures[n] = mean;
    state.counters["hooks_us"] = mean.hooks;
    state.counters["physics_us"] = mean.physics;
    state.counters["box2d_us"] = mean.box2d;
    state.counters["reference_us"] = mean.reference;
    state.counters["game/reference"] = mean.game / mean.reference;
    state.counters["physics/box2d"] = mean.physics / mean.box2d;
    counters(state, "game", mean.gameWork);
    counters(state, "ref", mean.referenceWork);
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
// its own physics step (timed inside the frame). With a camera, as a level has one over its
// battle (every character in view), the frame also works out the view checks.
void headlessFrame(benchmark::State& state, bool camera) {
    const int n = static_cast<int>(state.range(0));
    bench::GameBattle battle(n);
    if (camera) {
        engine::Entity& e = battle.world().createEntity("Main Camera");
        e.setTag("MainCamera");
        e.setPosition({0, 0, -10});
        e.addComponent<engine::Camera>();
    }
    bench::intoTheMelee(battle);
    bench::GameWork gameWork(battle);
    bench::StepWork work;
    battle.world().setTimingFrames(true);
    double frameTime = 0, stepTime = 0;
    long long steps = 0;
    for (auto _ : state) {
        if (steps++ % bench::kCycle == 0) battle.reset();
        battle.world().frame(engine::Time::fixedDeltaTime());
        const engine::World::FrameTimes& t = battle.world().lastFrameTimes();
        frameTime += t.frameSeconds * 1e6;
        stepTime += (t.hooksSeconds + t.systemsSeconds) * 1e6;
        state.SetIterationTime(t.frameSeconds);
        work += gameWork.step();
    }
    battle.world().setTimingFrames(false);
    const double it = static_cast<double>(state.iterations());
    state.counters["step_us"] = stepTime / it;
    state.counters["frame/step"] = frameTime / stepTime;
    counters(state, "game", work.per(it));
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
    for (const auto& [n, f] : figures) {
        std::printf("n=%3d  game %8.1f us = %5.2fx reference (%7.1f us); engine physics %7.1f us = %5.2fx box2d (%6.1f us)\n",
                    n, f.game, f.game / f.reference, f.reference, f.physics, f.physics / f.box2d, f.box2d);
        for (const auto& [side, w] : {std::pair{"game", f.gameWork}, std::pair{"box2d", f.box2dWork},
                                      std::pair{"reference", f.referenceWork}}) {
            std::printf("       %-9s per step: %6.1f bodies moved, %6.1f awake, %6.1f contacts", side, w.moved, w.awake,
                        w.contacts);
            // The mirror only moves bodies: the blows are the game's.
            if (std::string_view(side) == "box2d")
                std::printf("\n");
            else
                std::printf(", %5.2f blows\n", w.blows);
        }
    }
    return 0;
}
