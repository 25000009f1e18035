#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "characters/Character.h"
#include "data/ArmyDataGateway.h"
#include "data/DataGateway.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "level/PhaseManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TemplateData.h"
#include "platform/engine/World.h"
#include "support/TestWorld.h"

namespace level_test {

// The game started on its main menu (the game manager and the audio manager set up), with small
// inline soldier and goblin templates in place of the drawn ones, and a level scene built from
// inline JSON whose level manager is created the way the game creates it.
class LevelFlowFixture : public ::testing::Test {
public:
    // How far a character's origin sits above its feet in the inline templates.
    static constexpr float kOriginAboveFeet = 0.4f;

protected:

    LevelFlowFixture() {
        tw.world().scenes().loadScene("MainMenu");
        tw.frames(2);
        // The levels a win can advance through, whatever the shipped build list holds today.
        gm().levelList = {"Level 0", "Level 1", "Level 2", "Level 3", "Level 4"};
        for (ArmyType kind : {ArmyType::Swordman, ArmyType::Archer})
            for (int level = 1; level <= 4; ++level)
                gm().armyPrefabCache[kind][level] = characterTemplate(kind, "PlayerArmy");
        for (int level = 1; level <= 4; ++level)
            gm().armyPrefabCache[ArmyType::GoblinEnemy][level] = characterTemplate(ArmyType::GoblinEnemy, "EnemyArmy");
    }

    static engine::TemplatePtr characterTemplate(ArmyType kind, const std::string& faction) {
        auto t = std::make_shared<engine::Template>();
        t->path = "Test/" + std::string(armyTypeName(kind));
        t->file = t->path + ".json";
        t->root = nlohmann::json::parse(R"({"name": ")" + std::string(armyTypeName(kind)) +
                                        R"(", "tag": "Character", "components": [{"type": "Character", "selfFaction": ")" +
                                        faction + R"("}], "children": [{"name": "FootPosition", "position": [0, -0.4]}]})");
        return t;
    }

    GameManager& gm() { return GameManager::Instance(); }
    AudioManager& audio() { return AudioManager::Instance(); }

    void setArmy(std::map<ArmyType, int> trained, std::map<ArmyType, int> levels = {}) {
        DataGateway::army->trainedData = std::move(trained);
        for (const auto& [kind, level] : levels) DataGateway::army->getUpgradeInfo(kind).upgradeLevel = level;
    }

    // Builds the level scene and sets it up as the game does after a level scene has loaded.
    LevelManager& startLevel(const std::string& entitiesJson) {
        {
            engine::LogCapture log;
            const bool built = tw.loadSceneJson(R"({"entities": [)" + entitiesJson + "]}", "Level Test");
            EXPECT_TRUE(built);
            if (!built)
                for (const auto& line : log.lines()) ADD_FAILURE() << line.text;
        }
        gm().CreateNewLevelManager(tw.world().activeScene(), engine::LoadSceneMode::Single);
        EXPECT_TRUE(gm().currentLevelManager);
        return *gm().currentLevelManager;
    }

    static std::string camera() {
        return R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
                   "components": [{"type": "Camera"}]})";
    }
    static std::string puzzlePhase(const std::string& name, float x = 0.0f) {
        return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) +
               R"(, 0], "components": [{"type": "PhaseManager", "phaseType": "PUZZLE"}],
                   "children": [{"name": "Rope", "components": [{"type": "RopeBridge"}]}]})";
    }

    Character& character(const engine::Ref<engine::Entity>& e) { return *e->getComponent<Character>(); }

    // Lets a music change fade out and in.
    void settleMusic() { tw.runSeconds(0.8); }
    std::string playingMusic() {
        for (const auto& [name, clip] : audio().musicName)
            if (audio().AudioSource && audio().AudioSource->clip == clip) return name;
        return {};
    }

    testing_support::TestWorld tw;
};

}  // namespace level_test
