#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "characters/Character.h"
#include "level/GameManager.h"
#include "platform/engine/TemplateData.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "support/TestWorld.h"

namespace characters_test {

// A headless world on the small fixture folder (hit and death effects, coin bag, arrow), the game
// manager started, and characters built from an inline template: a kinematic body with a collider
// tagged "Character", an armature with the four animations, a health bar with its "bar" and the
// sound child.
class CharacterFixture : public ::testing::Test {
protected:
    CharacterFixture() {
        GameManager::Instance();
        tw.frame();  // the game manager loads the saved data on its first frame
    }

    GameManager& gm() { return GameManager::Instance(); }

    // characterFields: extra fields of the Character component, e.g. R"("isRanger": true)".
    Character& spawn(const std::string& faction, engine::Vec2 at, const std::string& characterFields = "",
                     bool withWinAnimation = true) {
        auto t = std::make_shared<engine::Template>();
        t->path = "Test/Character";
        t->file = "Test/Character.json";
        const std::string win = withWinAnimation ? R"(, "Win": {"duration": 1.0, "loop": true})" : "";
        const std::string fields = characterFields.empty() ? "" : ", " + characterFields;
        t->root = nlohmann::json::parse(
            R"({"name": "Character", "tag": "Character", "layer": "Character",
                "components": [{"type": "Rigidbody2D", "gravityScale": 0},
                               {"type": "BoxCollider2D", "size": [0.5, 0.8]},
                               {"type": "SpriteRenderer", "size": [0.5, 0.8]},
                               {"type": "Character", "selfFaction": ")" +
            faction + R"(", "playerArmyHpbarColor": [0, 1, 0, 1], "enemyArmyHpbarColor": [1, 0, 0, 1])" + fields +
            R"(}],
                "children": [
                  {"name": "Armature", "scale": [1, 1], "components": [{"type": "SkeletonAnimation", "animations": {
                      "Idle": {"duration": 1.0, "loop": true}, "Walk": {"duration": 1.0, "loop": true},
                      "Attack": {"duration": 0.3})" +
            win + R"(}}]},
                  {"name": "HpBar", "position": [0, 0.6], "components": [{"type": "HpBar"}],
                   "children": [{"name": "bar", "components": [{"type": "SpriteRenderer", "size": [0.6, 0.1]}]}]},
                  {"name": "CharacterAudioSource", "components": [{"type": "AudioSource"}, {"type": "CharacterAudioSource"}]},
                  {"name": "FootPosition", "position": [0, -0.4]}]})");
        engine::Entity* e = tw.world().instantiate(t, engine::Vec3(at, 0.0f), 0.0f);
        EXPECT_NE(e, nullptr);
        return *e->getComponent<Character>();
    }

    Character& soldier(engine::Vec2 at, const std::string& fields = "") {
        Character& c = spawn("PlayerArmy", at, fields);
        c.InitData(ArmyType::Swordman, 1);
        return c;
    }
    Character& goblin(engine::Vec2 at, const std::string& fields = "") {
        Character& c = spawn("EnemyArmy", at, fields);
        c.InitData(ArmyType::GoblinEnemy, 1);
        return c;
    }

    // Frames of exactly one physics step each.
    void physicsSteps(int n) { tw.frames(n, engine::Time::fixedDeltaTime()); }

    testing_support::TestWorld tw{HOOKBRIDGE_FIXTURES_DIR "/characters"};
};

}  // namespace characters_test
