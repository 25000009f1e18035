// The battle the benchmarks measure: n characters from the game's own templates, half soldiers
// (Swordman) and half goblins, in two blocks facing each other, all chasing. Their health is so
// large that nobody dies, so the count stays n for as long as a benchmark runs.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/GameTypes.h"
#include "characters/Character.h"
#include "level/GameManager.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/EngineModules.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PhysicsSystem.h"

#include <box2d/box2d.h>

namespace bench {

// A headless world as the game runs it, on a data folder of its own.
class GameWorld {
public:
    GameWorld() {
        registerGameTypes();
        engine::Resources::setRoot(HOOKBRIDGE_ASSETS_DIR);
        data_ = (std::filesystem::temp_directory_path() / ("hookbridge-bench-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(data_);
        engine::setDataFolder(data_);
        engine::Time::reset();
        world_ = std::make_unique<engine::World>();
        engine::installEngineSystems(*world_, engine::SystemOptions{});
        world_->layers().loadFile(engine::Resources::root() + "/layers.json");
        world_->scenes().loadBuildList(engine::Resources::root());
    }
    ~GameWorld() {
        world_.reset();
        std::error_code ec;
        std::filesystem::remove_all(data_, ec);
    }
    engine::World& world() { return *world_; }

private:
    std::string data_;
    std::unique_ptr<engine::World> world_;
};

// Each side stands in a block kColumns deep, as tall as its numbers need, so that a battle of any
// size is the same battle side by side: the same distance to the front, the same neighbours per
// character, the same share fighting and walking after the same steps. A block that grew deeper
// with n would leave the back ranks of a large battle still walking while a small one fights, and
// the step's growth with n would measure that change of situation, not the engine.
struct BattleLayout {
    static constexpr int kColumns = 5;
    static constexpr float kSpacing = 0.7f;
    static constexpr float kGap = 4.0f;  // between the two blocks

    // Place of the i-th of `perSide` characters of a side; soldiers stand left (side -1), goblins
    // right, both blocks centred on y = 0.
    static engine::Vec2 place(int i, int perSide, float side) {
        const int rows = (perSide + kColumns - 1) / kColumns;
        const float x = kGap * 0.5f + static_cast<float>(i % kColumns) * kSpacing;
        const float y = (static_cast<float>(i / kColumns) - 0.5f * static_cast<float>(rows - 1)) * kSpacing;
        return {side * x, y};
    }
};

class GameBattle {
public:
    static constexpr int kHealth = 1000000000;

    explicit GameBattle(int count) {
        GameManager::Instance();
        world().frame(engine::Time::fixedDeltaTime());  // the game manager loads the saved data
        for (int i = 0; i < count / 2; ++i) {
            spawn("Prefabs/CharacterPrefab/Swordman/1", ArmyType::Swordman, BattleLayout::place(i, count / 2, -1.0f));
            spawn("Prefabs/CharacterPrefab/Goblin/1", ArmyType::GoblinEnemy, BattleLayout::place(i, count / 2, 1.0f));
        }
        world().frame(engine::Time::fixedDeltaTime());  // everyone started
        for (const engine::Ref<Character>& c : characters) c->StartChasing(true);
        physics = world().system<engine::PhysicsSystem>();
    }

    engine::World& world() { return game_.world(); }
    // Everyone back to where the battle began, at full health: measured frames then hold the
    // walk toward the enemy as well as the melee, cycle after cycle (see kCycle).
    void reset() {
        for (std::size_t i = 0; i < characters.size(); ++i)
            if (Character* c = characters[i].get()) {
                c->entity().setPosition(engine::Vec3(starts[i], 0.0f));
                c->_currentHp = kHealth;
            }
    }
    std::vector<engine::Ref<Character>> characters;
    std::vector<engine::Vec2> starts;
    engine::PhysicsSystem* physics = nullptr;

private:
    void spawn(const std::string& path, ArmyType type, engine::Vec2 at) {
        engine::Entity* e =
            world().instantiate(engine::Resources::loadTemplate(path), engine::Vec3(at, 0.0f), 0.0f);
        if (!e) std::abort();
        Character* c = e->getComponent<Character>();
        c->InitData(type, 1);
        c->hp = kHealth;
        c->_currentHp = kHealth;
        characters.emplace_back(c);
        starts.push_back(at);
    }

    GameWorld game_;
};

// The work of one physics step, counted the same way on every side of a comparison: bodies whose
// position changed, bodies awake after the step, touching contacts, blows landed.
struct StepWork {
    double moved = 0, awake = 0, contacts = 0, blows = 0;
    StepWork& operator+=(const StepWork& o) {
        moved += o.moved;
        awake += o.awake;
        contacts += o.contacts;
        blows += o.blows;
        return *this;
    }
    StepWork per(double steps) const { return {moved / steps, awake / steps, contacts / steps, blows / steps}; }
};

// Bodies awake and contacts touching in a Box2D world, after its step.
inline void countWorld(const b2World& world, StepWork& work) {
    for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext())
        if (b->IsAwake() && b->GetType() != b2_staticBody) work.awake += 1;
    for (const b2Contact* c = world.GetContactList(); c; c = c->GetNext())
        if (c->IsTouching()) work.contacts += 1;
}

// What the game's battle did in one step, from its characters before and after.
class GameWork {
public:
    explicit GameWork(const GameBattle& battle) : battle_(battle) { snapshot(); }
    // Call after each frame (one step): counts its work and keeps its state for the next.
    StepWork step() {
        StepWork work;
        for (std::size_t i = 0; i < battle_.characters.size(); ++i) {
            const Character* c = battle_.characters[i].get();
            if (!c) continue;
            if (c->entity().position().xy() != positions_[i]) work.moved += 1;
            const int lost = health_[i] - c->_currentHp;
            if (lost > 0) work.blows += static_cast<double>(lost) / static_cast<double>(perBlow(*c));
        }
        countWorld(battle_.physics->world(), work);
        snapshot();
        return work;
    }
    const std::vector<engine::Vec2>& positions() const { return positions_; }

private:
    // All of one side share a template: one blow on a character costs the same every time.
    int perBlow(const Character& struck) const {
        for (const engine::Ref<Character>& other : battle_.characters)
            if (other && other->selfFaction != struck.selfFaction) return std::max(1, other->atk - struck.def);
        return 1;
    }
    void snapshot() {
        positions_.resize(battle_.characters.size());
        health_.resize(battle_.characters.size());
        for (std::size_t i = 0; i < battle_.characters.size(); ++i)
            if (const Character* c = battle_.characters[i].get()) {
                positions_[i] = c->entity().position().xy();
                health_[i] = c->_currentHp;
            }
    }
    const GameBattle& battle_;
    std::vector<engine::Vec2> positions_;
    std::vector<int> health_;
};

// Frames of one battle cycle: the sides walk the gap between them (about a second), then fight;
// then everyone is put back (GameBattle::reset) and it starts again.
constexpr int kCycle = 150;

// Two seconds of the battle as the game plays it, frame by frame (one physics step each), so that
// the steps measured next find it as a player would: in the melee, the hurt effects of the first
// blows started (out of the physics pass, which they have no hook in) and most of them over.
// (Physics steps alone never start anything and never end an effect: every character would carry
// the ten components of a hurt effect that never started, looked at by every step.)
inline void intoTheMelee(GameBattle& battle) {
    for (int i = 0; i < 100; ++i) battle.world().frame(engine::Time::fixedDeltaTime());
}

}  // namespace bench
