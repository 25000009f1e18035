/*
 * Carries the game from scene to scene and keeps what has to outlast a single level: the player's
 * level index, the two character lists, the template cache and the advertising wrapper. Initialize
 * gathers the level names, reads the saved level and starts listening for loaded scenes, so it has
 * to run before a level is loaded. LoadScene then clears the registry and requests a scene, and
 * the listener answers the load by creating a LevelManager. A win comes back from there through
 * LevelWon, which may advance the saved level that the load functions fall back on.
 */
#include "level/GameManager.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "audio/AudioManager.h"
#include "characters/Character.h"
#include "core/Global.h"
#include "data/DataGateway.h"
#include "level/LevelManager.h"
#include "platform/engine/Reflect.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/services/GameReview.h"
#include "services/AdsManager.h"
#include "ui/EndgameMenu.h"
#include "ui/UiManager.h"

namespace {
constexpr const char* kMainMenu = "MainMenu";
constexpr const char* kLevelPrefix = "Level";
constexpr float kLevelTransitionTime = 0.7f;

// Matches by address and returns straight after the erase, which invalidates the iterator. The
// rest keep their order, and a character not in the list changes nothing.
void removeFrom(std::vector<engine::Ref<Character>>& list, const Character& character) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &character) {
            list.erase(it);
            return;
        }
    }
}
}  // namespace

std::unique_ptr<AdsManager> GameManager::Ads;

GameManager::GameManager() {
    armyConfig.emplace(ArmyType::Swordman, ArmyInfoInterface(ArmyType::Swordman, "Swordman", 130, 20, 1000));
    armyConfig.emplace(ArmyType::Archer, ArmyInfoInterface(ArmyType::Archer, "Archer", 140, 10, 1000));
    armyConfig.emplace(ArmyType::GoblinEnemy, ArmyInfoInterface(ArmyType::GoblinEnemy, "Goblin", 130, 10, 1000));
    // Folders, not complete template paths: the level is appended later, so Archer at level 3
    // loads ".../Archer/3" and its avatar ".../Archer/UI/3".
    armyPrefabPath = {{ArmyType::Swordman, "Prefabs/CharacterPrefab/Swordman"},
                      {ArmyType::Archer, "Prefabs/CharacterPrefab/Archer"},
                      {ArmyType::GoblinEnemy, "Prefabs/CharacterPrefab/Goblin"}};
}

GameManager::~GameManager() = default;

void GameManager::onStart() { Initialize(); }

void GameManager::onFrame() { UpdateReviewAskCD(); }

void GameManager::onDestroy() {
    // The advertising wrapper lives as long as the run, and the run ends with the game manager.
    // (A test process plays many runs, each with its own advertising service.)
    if (!isDuplicate()) Ads.reset();
    // The listener captures this manager, so it must not stay subscribed once the manager goes.
    sceneLoadedSubscription_.reset();
}

void GameManager::Initialize() {
    levelList = GetGameScenesInBuild();
    DataGateway::Init();
    currentSceneIndex = DataGateway::player->getLevel();
    sceneLoadedSubscription_ = engine::World::current().scenes().sceneLoaded.listen(
        [this](engine::Scene& scene, engine::LoadSceneMode mode) { CreateNewLevelManager(scene, mode); });
    // The result is dropped on purpose: the call creates the wrapper at startup instead of at its
    // first use.
    GetAds();
    initialized_ = true;
}

std::vector<std::string> GameManager::GetGameScenesInBuild() const {
    std::vector<std::string> levels;
    const engine::SceneManager& scenes = engine::World::current().scenes();
    // Index 0 is the main menu, never a level, whatever its name.
    for (int i = 1; i < scenes.sceneCountInBuildSettings(); ++i) {
        const std::string name = engine::SceneManager::nameFromPath(scenes.scenePathByBuildIndex(i));
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: "Level 3" passes, "My Level" does not.
        if (name.rfind(kLevelPrefix, 0) == 0) levels.push_back(name);
    }
    return levels;
}

void GameManager::LoadScene(const std::string& sceneName) {
    playerArmyOnScene.clear();
    enemyArmyOnScene.clear();
    // The grids work from these lists, so each change to a list is followed by this notice.
    playerArmyNeighbours_.listChanged();
    enemyArmyNeighbours_.listChanged();
    // A scene the build does not have stays unloaded, and nothing else of the switch happens.
    if (!engine::World::current().scenes().loadScene(sceneName)) return;
    UiManager& ui = UiManager::Instance();
    if (sceneName != kMainMenu) {
        ui.TransitionIn(kLevelTransitionTime);
        ++levelPlayed;
    } else if (AllowToShowReviewPopup()) {
        ui.ShowRatePopup();
        StartDelayReviewCD();
    }
    // Until CreateNewLevelManager sets it again, rewardLevelIndex and LoadNextLevel answer from
    // currentSceneIndex.
    currentLevelManager.reset();
    ui.setMoveNotification(false);
    if (EndgameMenu* menu = ui.endgameMenu.get()) menu->Hide();
}

void GameManager::LoadMainMenu() {
    LoadScene(kMainMenu);
    AudioManager::Instance().TransitionMusicTo("mainmenu", true);
}

void GameManager::LoadSceneByIndex(int index) {
    const std::string name = "Level " + std::to_string(index);
    // The whole name has to match an entry, so an index outside the build shows the popup and
    // leaves the present scene running.
    if (std::find(levelList.begin(), levelList.end(), name) == levelList.end()) {
        UiManager::Instance().showInfoPopup(name + " isn't ready for now. We will update it soon!");
        return;
    }
    LoadScene(name);
}

void GameManager::LoadCurrentLevel() { LoadSceneByIndex(currentSceneIndex); }

void GameManager::NextLevel() {
    // With 10 levels, index 9 moves to 10 and is saved. At 10 the next would be 11, so the index
    // stays at 10 and nothing is written.
    const int next = currentSceneIndex + 1;
    const int count = static_cast<int>(levelList.size());
    if (next <= count) {
        currentSceneIndex = next;
        DataGateway::player->setLevel(next);
        DataGateway::player->save();
    } else {
        currentSceneIndex = count;
    }
}

int GameManager::levelIndexOf(const std::string& sceneName) const {
    const auto it = std::find(levelList.begin(), levelList.end(), sceneName);
    if (it == levelList.end()) return -1;
    const std::string number = sceneName.substr(std::string_view("Level ").size());
    int index = -1;
    // Parsing stops at the first non-digit without reporting an error, so the end is compared too:
    // "Level 12" gives 12, while "Level 2b" gives -1.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), index);
    return error == std::errc() && end == number.data() + number.size() ? index : -1;
}

void GameManager::LevelWon(int levelIndex) {
    if (levelIndex == currentSceneIndex) NextLevel();
}

void GameManager::LoadNextLevel() {
    const LevelManager* level = currentLevelManager.get();
    const int played = level ? levelIndexOf(engine::World::current().activeScene().name()) : -1;
    // Counts from the scene being played because LevelWon may already have moved
    // currentSceneIndex. After winning level 3 the index can be 4, and adding one to that would
    // skip to 5.
    LoadSceneByIndex(played >= 0 ? played + 1 : currentSceneIndex);
}

void GameManager::ReplayCurrentScene() {
    // By its file, so that a level started from a file outside the build replays too.
    const engine::Scene& scene = engine::World::current().activeScene();
    LoadScene(scene.buildIndex() >= 0 || scene.path().empty() ? scene.name() : scene.path());
}

int GameManager::rewardLevelIndex() const {
    const LevelManager* level = currentLevelManager.get();
    // Taken from the level itself, so the answer is the same before and after LevelWon: level 3
    // gives 4 either way.
    return level ? level->currentLevelIndex + 1 : currentSceneIndex;
}

void GameManager::CreateNewLevelManager(engine::Scene& scene, engine::LoadSceneMode) {
    if (scene.name() == kMainMenu || notLevels.contains(scene.name())) return;
    engine::Entity& holder = engine::World::current().createEntity("LevelManager[" + scene.name() + "]");
    LevelManager& manager = holder.addComponent<LevelManager>();
    // Registered before set-up, because InitFirstTime already starts the first phase, or wins a
    // level that has none, before it returns.
    currentLevelManager = &manager;
    manager.InitFirstTime();
}

void GameManager::SetGamePaused(bool isPaused) { engine::Time::setTimeScale(isPaused ? 0.0f : 1.0f); }

void GameManager::AddToCharactersList(Character& character) {
    const bool enemy = character.selfFaction == Faction::EnemyArmy;
    (enemy ? enemyArmyOnScene : playerArmyOnScene).emplace_back(&character);
    (enemy ? enemyArmyNeighbours_ : playerArmyNeighbours_).listChanged();
}

void GameManager::RemoveFromCharacterList(Character& character) {
    // Must give the same answer as when the character was added; after a change of faction the
    // other list would be searched and the entry would stay.
    const bool enemy = character.selfFaction == Faction::EnemyArmy;
    removeFrom(enemy ? enemyArmyOnScene : playerArmyOnScene, character);
    (enemy ? enemyArmyNeighbours_ : playerArmyNeighbours_).listChanged();
}

NeighbourGrid* GameManager::neighboursOf(const std::vector<engine::Ref<Character>>& list) {
    // Compares addresses, not contents, so a copy of a registry list gets nullptr.
    if (&list == &playerArmyOnScene) return &playerArmyNeighbours_;
    if (&list == &enemyArmyOnScene) return &enemyArmyNeighbours_;
    return nullptr;
}

const ArmyInfoInterface* GameManager::getArmyConfig(ArmyType type) const {
    auto it = armyConfig.find(type);
    // Points into the map, so it stays valid while the entry exists.
    return it == armyConfig.end() ? nullptr : &it->second;
}

std::string GameManager::getPrefabPath(ArmyType type) const {
    auto it = armyPrefabPath.find(type);
    if (it == armyPrefabPath.end()) {
        engine::Log::error("No template folder for " + std::string(armyTypeName(type)));
        return {};
    }
    return it->second;
}

engine::TemplatePtr GameManager::getArmyPrefab(ArmyType type, int level) {
    auto& byLevel = armyPrefabCache[type];
    // A hit can be a null template, the remembered result of a failed load.
    if (auto it = byLevel.find(level); it != byLevel.end()) return it->second;
    const std::string folder = getPrefabPath(type);
    // A failed load is remembered too: it will not succeed later in the run.
    engine::TemplatePtr loaded =
        folder.empty() ? nullptr : engine::Resources::loadTemplate(folder + "/" + std::to_string(level));
    byLevel.emplace(level, loaded);
    return loaded;
}

engine::TemplatePtr GameManager::getArmyAvatarPrefab(ArmyType type, int level) const {
    auto it = armyPrefabPath.find(type);
    if (it == armyPrefabPath.end()) {
        engine::Log::info("Type note found: " + std::string(armyTypeName(type)));
        return nullptr;
    }
    // Not kept in armyPrefabCache, so each call asks the resource loader again.
    return engine::Resources::loadTemplate(it->second + "/UI/" + std::to_string(level));
}

engine::Entity* GameManager::InstantiateArmyAvatar(ArmyType type, int level, engine::Entity* parent) const {
    engine::TemplatePtr avatar = getArmyAvatarPrefab(type, level);
    if (!avatar) return nullptr;
    engine::Entity* e = engine::World::current().instantiate(avatar, parent);
    // Drops any offset stored in the template, placing the avatar at its parent's origin.
    if (e) e->setLocalPosition({0, 0, 0});
    return e;
}

bool GameManager::AllowToShowReviewPopup() const {
    return levelPlayed > 0 && DataGateway::player && DataGateway::player->getLevel() > Global::LevelToAskReview &&
           reviewAskCD <= 0.0f;
}

void GameManager::UpdateReviewAskCD() {
    // The last step may end slightly below zero, for example 0.01 - 0.016 = -0.006, which is why
    // the popup test accepts values at or below zero.
    if (reviewAskCD > 0.0f) reviewAskCD -= engine::Time::deltaTime();
}

// Adds to the remaining time, so a call during a running wait lengthens it.
void GameManager::StartDelayReviewCD() { reviewAskCD += Global::ReviewDelayTime; }

void GameManager::StartReviewFlow() {
    auto& review = engine::services::GameReview::get();
    // The callback holds the review service and not this manager, and a failed request falls back
    // to the store page.
    review.requestReviewFlow([&review](bool failed, const engine::services::ReviewInfo& info) {
        if (failed)
            review.openStorePage();
        else
            review.launchReviewFlow(info);
    });
}

AdsManager& GameManager::GetAds() {
    // Created on demand, so a call after onDestroy has released the wrapper builds a new one.
    if (!Ads) Ads = std::make_unique<AdsManager>();
    return *Ads;
}
