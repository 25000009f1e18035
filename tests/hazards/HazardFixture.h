#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "characters/Character.h"
#include "level/GameManager.h"
#include "platform/engine/Entity.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TemplateData.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "support/TestWorld.h"

namespace hazards_test {

constexpr const char* kSwordman = "Prefabs/CharacterPrefab/Swordman/1";
constexpr const char* kGoblin = "Prefabs/CharacterPrefab/Goblin/1";

// The game's assets with the game manager started, hazards from their real templates and
// soldiers and goblins from theirs. Characters are put "on the rope" (following a path, standing
// still), since a character standing idle takes no damage.
class HazardFixture : public ::testing::Test {
protected:
    HazardFixture() {
        GameManager::Instance();
        tw.frame();  // the game manager loads the saved data on its first frame
    }

    engine::Entity& hazard(const std::string& path, engine::Vec2 at, float rotation = 0.0f) {
        engine::Entity* e =
            tw.world().instantiate(engine::Resources::loadTemplate(path), engine::Vec3(at, 0.0f), rotation);
        EXPECT_NE(e, nullptr) << path;
        return *e;
    }

    // An entity tree from inline JSON, built as a template instance (refs resolve inside it).
    engine::Entity& build(const std::string& json) {
        auto t = std::make_shared<engine::Template>();
        t->path = "Test/Inline";
        t->file = "Test/Inline.json";
        t->root = nlohmann::json::parse(json);
        engine::Entity* e = tw.world().instantiate(t);
        EXPECT_NE(e, nullptr);
        return *e;
    }

    Character& character(const char* path, ArmyType type, engine::Vec2 feet, int hp = 1000000) {
        engine::Entity* e =
            tw.world().instantiate(engine::Resources::loadTemplate(path), engine::Vec3(feet, 0.0f), 0.0f);
        EXPECT_NE(e, nullptr);
        Character& c = *e->getComponent<Character>();
        c.InitData(type, 1);
        c.TransitionStateTo(Character::State::followingPath);
        // Plenty of health, so a test can count many hits on one character.
        c.hp = hp;
        c._currentHp = hp;
        return c;
    }
    Character& soldier(engine::Vec2 feet) { return character(kSwordman, ArmyType::Swordman, feet); }
    Character& goblin(engine::Vec2 feet) { return character(kGoblin, ArmyType::GoblinEnemy, feet); }

    // What one trap hit costs this character.
    static int trapHit(const Character& c) { return std::max(1, 1000 - c.def); }
    static int lost(const Character& c) { return c.hp - c._currentHp; }

    // Frames of exactly one physics step each.
    void physicsSteps(int n) { tw.frames(n, engine::Time::fixedDeltaTime()); }

    testing_support::TestWorld tw;
};

}  // namespace hazards_test
