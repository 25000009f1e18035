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
#include "core/GameManager.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/EngineModules.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PhysicsSystem.h"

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
    std::vector<engine::Ref<Character>> characters;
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
    }

    GameWorld game_;
};

// Two seconds of the battle as the game plays it, frame by frame (one physics step each), so that
// the steps measured next find it as a player would: in the melee, the hurt effects of the first
// blows started (out of the physics pass, which they have no hook in) and most of them over.
// (Physics steps alone never start anything and never end an effect: every character would carry
// the ten components of a hurt effect that never started, looked at by every step.)
inline void intoTheMelee(GameBattle& battle) {
    for (int i = 0; i < 100; ++i) battle.world().frame(engine::Time::fixedDeltaTime());
}

}  // namespace bench
