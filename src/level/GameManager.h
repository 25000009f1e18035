#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "characters/NeighbourGrid.h"
#include "core/ArmyInfoInterface.h"
#include "core/ArmyType.h"
#include "core/Singleton.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Template.h"

class AdsManager;
class Character;
class LevelManager;
namespace engine {
class Scene;
}

// The one persistent controller: starts the game, moves between the main menu and the levels,
// creates each level's LevelManager, keeps the registry of characters on the scene, owns the
// army catalogue and the soldier templates, and decides when to ask for a store review.
class GameManager final : public Singleton<GameManager> {
    ENGINE_COMPONENT(GameManager, Singleton<GameManager>)
public:
    enum class Faction { PlayerArmy = 0, EnemyArmy = 1 };
    enum class Direction { Left = 0, Right = 1 };

    GameManager();
    ~GameManager() override;

    engine::Ref<LevelManager> currentLevelManager;
    int currentSceneIndex = 0;
    std::vector<std::string> levelList;
    // Shared by reference with every character: emptied in place at each scene load, never replaced.
    std::vector<engine::Ref<Character>> playerArmyOnScene;
    std::vector<engine::Ref<Character>> enemyArmyOnScene;
    float reviewAskCD = 0.0f;
    int levelPlayed = 0;
    std::map<ArmyType, ArmyInfoInterface> armyConfig;
    std::map<ArmyType, std::string> armyPrefabPath;
    std::map<ArmyType, std::map<int, engine::TemplatePtr>> armyPrefabCache;
    // Scenes shown as they are, without a level manager: the engine's showcase, which ships in
    // the build for developers, the level editor, and the pictures a developer opens from the command line.
    std::set<std::string> notLevels{"Sandbox", "Editor"};

    // Startup and scene flow.
    void Initialize();
    std::vector<std::string> GetGameScenesInBuild() const;
    void LoadScene(const std::string& sceneName);
    void LoadMainMenu();
    void LoadSceneByIndex(int index);
    void LoadCurrentLevel();
    void NextLevel();
    // The index of a level scene of the build ("Level 3" is 3), or -1 for any other scene.
    int levelIndexOf(const std::string& sceneName) const;
    // A level was won: the saved progress moves on only when it was the player's current level,
    // so a level replayed from the level select never skips one unplayed.
    void LevelWon(int levelIndex);
    // The level after the one being played (or just ended); the player's level outside a level of
    // the build.
    void LoadNextLevel();
    // The scene being played, loaded again: a replay of the level just played, wherever it was
    // started from.
    void ReplayCurrentScene();
    // The level number whose reward a victory pays: the one after the level won, which is where
    // the player's level points after winning it.
    int rewardLevelIndex() const;
    void CreateNewLevelManager(engine::Scene& scene, engine::LoadSceneMode mode);
    void SetGamePaused(bool isPaused);

    // Character registry.
    void AddToCharactersList(Character& character);
    void RemoveFromCharacterList(Character& character);
    // The neighbour queries over one of the two registry lists; nullptr for any other list.
    NeighbourGrid* neighboursOf(const std::vector<engine::Ref<Character>>& list);

    // Army catalogue and resources.
    const ArmyInfoInterface* getArmyConfig(ArmyType type) const;
    std::string getPrefabPath(ArmyType type) const;
    engine::TemplatePtr getArmyPrefab(ArmyType type, int level);
    engine::TemplatePtr getArmyAvatarPrefab(ArmyType type, int level) const;
    engine::Entity* InstantiateArmyAvatar(ArmyType type, int level, engine::Entity* parent) const;

    // Review prompt.
    bool AllowToShowReviewPopup() const;
    void UpdateReviewAskCD();
    void StartDelayReviewCD();
    void StartReviewFlow();

    static AdsManager& GetAds();

    bool initialized() const { return initialized_; }

protected:
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

private:
    static std::unique_ptr<AdsManager> Ads;
    // After the lists they index (built from them, gone before them).
    NeighbourGrid playerArmyNeighbours_{playerArmyOnScene};
    NeighbourGrid enemyArmyNeighbours_{enemyArmyOnScene};
    engine::ScopedSubscription<engine::Scene&, engine::LoadSceneMode> sceneLoadedSubscription_;
    bool initialized_ = false;
};
