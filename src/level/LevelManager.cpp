#include "level/LevelManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "audio/AudioManager.h"
#include "characters/Character.h"
#include "core/Global.h"
#include "data/ArmyDataGateway.h"
#include "data/DataGateway.h"
#include "editor/LevelRehearsal.h"
#include "level/BattleArea.h"
#include "level/GameManager.h"
#include "level/LevelOutcome.h"
#include "level/PhaseManager.h"
#include "level/PhaseOrder.h"
#include "level/RewardChest.h"
#include "level/ViewportHandler.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "puzzle/CameraSceneCollider.h"
#include "services/GPGS.h"
#include "ui/UiManager.h"

namespace {

template <class T>
T& getOrAdd(engine::Entity& e) {
    if (T* existing = e.getComponent<T>()) return *existing;
    return e.addComponent<T>();
}

}  // namespace

void LevelManager::InitFirstTime() {
    if (engine::Camera* cam = engine::Camera::main()) {
        // A second set-up call must not stack a second viewport or a second ring of walls on the
        // camera, so existing components are reused.
        ViewportHandler& viewport = getOrAdd<ViewportHandler>(cam->entity());
        viewport.UnitsSize = 12.0f;
        viewport.Setup();
        // Reads the view size when it is created, so the viewport comes first.
        getOrAdd<CameraSceneCollider>(cam->entity());
    }
    if (inited) return;

    GameManager& gm = GameManager::Instance();
    gm.currentLevelManager = this;
    startFrame = engine::Time::frameCount();
    SpawnArmyFromData();

    phaseList.clear();
    std::vector<PhaseManager*> phases = engine::World::current().findObjectsOfType<PhaseManager>();
    std::stable_sort(phases.begin(), phases.end(), [](const PhaseManager* a, const PhaseManager* b) {
        return phaseNameLess(a->entity().name(), b->entity().name());
    });
    for (PhaseManager* p : phases) phaseList.emplace_back(p);

    soldierHolder = &engine::World::current().createEntity("SoldierHolder");
    // The level index is taken before the first phase starts: a scene without phases is won right
    // here, and the win advances the saved level, so reading it afterwards would report (and pay
    // the chests of) the next level instead of this one.
    // The level's own number, whichever way it was opened (the level select opens any level won);
    // a scene outside the build plays as the player's current level.
    const engine::Scene& scene = engine::World::current().activeScene();
    const int own = gm.levelIndexOf(scene.name());
    currentLevelIndex = own >= 0 ? own : gm.currentSceneIndex;
    armyAtStart = static_cast<int>(armyList.size());
    MoveToNextPhase();
    inited = true;
    GenerateChestGold();
}

void LevelManager::SpawnArmyFromData() {
    // A level played from the editor brings the army its maker picked.
    if (LevelRehearsal* rehearsal = LevelRehearsal::current(); rehearsal && !rehearsal->army.empty()) {
        for (const std::string& entry : rehearsal->army) {
            char kind[32] = {};
            int level = 0, count = 0;
            if (std::sscanf(entry.c_str(), "%31[A-Za-z]:%d:%d", kind, &level, &count) != 3) continue;
            const ArmyType type = std::string(kind) == "Archer" ? ArmyType::Archer : ArmyType::Swordman;
            SpawnAndAddSoldier(type, std::clamp(level, 1, 50), std::clamp(count, 0, 20));
        }
        return;
    }
    if (!DataGateway::army) return;
    const std::map<ArmyType, int>& trained = DataGateway::army->getTrainedArmyData();
    if (trained.empty()) return;
    for (const auto& [kind, count] : trained)
        SpawnAndAddSoldier(kind, DataGateway::army->getCurrentUpgradeLevel(kind), count);
}

engine::Entity* LevelManager::spawnSoldier(ArmyType type, int soldierLevel) {
    const engine::TemplatePtr prefab = GameManager::Instance().getArmyPrefab(type, soldierLevel);
    engine::Entity* soldier = engine::World::current().instantiate(prefab, soldierHolder.get());
    if (!soldier) return nullptr;
    if (Character* character = soldier->getComponent<Character>()) character->InitData(type, soldierLevel);
    armyList.emplace_back(soldier);
    // A soldier added after a defeat (the revive reward) plays on: the level is open again, and
    // the death of this soldier is a defeat of its own.
    if (!victory) ended_ = false;
    return soldier;
}

void LevelManager::SpawnAndAddSoldier(ArmyType type, int soldierLevel, int soldierAmount) {
    for (int i = 0; i < soldierAmount; ++i) spawnSoldier(type, soldierLevel);
}

void LevelManager::MoveToNextPhase() {
    if (ended_) {
        // The level was lost in the same step as the phase's goal was met: the defeat stands.
        if (!victory) heldPhaseCompletion_ = true;
        return;
    }
    // Phases destroyed with their entity since set-up are passed over.
    while (!phaseList.empty() && !phaseList.front()) phaseList.erase(phaseList.begin());
    if (phaseList.empty()) {
        OnVictory();
        return;
    }
    currentPhaseManager = phaseList.front();
    phaseList.erase(phaseList.begin());
    // Replays are timed against this line: a recorded move waits for its phase to begin.
    engine::Log::info("phase \"" + currentPhaseManager->entity().name() + "\" started after " +
                      std::to_string(engine::Time::frameCount() - startFrame) + " frames");
    currentPhaseManager->StartPhase();
}

void LevelManager::GenerateChestGold() {
    const std::vector<RewardChest*> chests = engine::World::current().findObjectsOfType<RewardChest>();
    if (chests.empty()) return;
    float sum = 0.0f;
    for (const RewardChest* chest : chests) sum += Global::ChestSizeContain.at(chest->size);
    const float total = static_cast<float>(Global::GetRewardGoldAtLevel(currentLevelIndex, true));
    const float share = total / sum;
    for (RewardChest* chest : chests) {
        const float gold = share * Global::ChestSizeContain.at(chest->size);
        // Chests of a test-play hold no gold: the maker's purse does not grow by playing a draft.
        chest->goldAmount = LevelRehearsal::current() ? 0 : static_cast<int>(std::nearbyint(gold));
        ++chestLoaded;
    }
}

void LevelManager::OnCharacterDead(Character& soldier) {
    const engine::Entity* deadEntity = &soldier.entity();
    const bool wasSoldier = std::erase_if(armyList, [&](const engine::Ref<engine::Entity>& e) {
                                return e.get() == deadEntity;
                            }) > 0;
    std::erase_if(armyList, [](const engine::Ref<engine::Entity>& e) { return e.empty(); });
    // Defeat is announced when a death takes the last soldier, once per wipe-out: the enemies that
    // die afterwards do not bring the defeat screen back. A soldier added since (the revive reward)
    // makes its own death a new defeat.
    if (wasSoldier && armyList.empty()) OnLose();
}

void LevelManager::OnVictory() {
    if (ended_) return;
    ended_ = true;
    for (const engine::Ref<engine::Entity>& soldier : armyList) {
        if (!soldier) continue;
        if (Character* character = soldier->getComponent<Character>()) character->StartCelebrate();
    }
    AudioManager::Instance().TransitionMusicTo("victory", false);
    victory = true;
    reportOutcome(true);
    // A test-play from the editor saves nothing, pays nothing and reports nothing.
    if (LevelRehearsal* rehearsal = LevelRehearsal::current()) {
        rehearsal->onLevelEnded(true);
        levelEnded.raise(true);
        return;
    }
    recordResult();
    GameManager::Instance().LevelWon(currentLevelIndex);
    UiManager::Instance().ShowEndgameMenu(true);
    GPGS::Instance().ALevelFinished(currentLevelIndex, true);
    levelEnded.raise(true);
}

void LevelManager::OnLose() {
    if (ended_) return;
    ended_ = true;
    LevelRehearsal* rehearsal = LevelRehearsal::current();
    if (rehearsal)
        rehearsal->onLevelEnded(false);
    else
        UiManager::Instance().ShowEndgameMenu(false);
    AudioManager::Instance().TransitionMusicTo("gameover", false);
    if (!rehearsal) GPGS::Instance().ALevelFinished(currentLevelIndex, false);
    reportOutcome(false);
    levelEnded.raise(false);
}

void LevelManager::recordResult() {
    if (!DataGateway::player) return;
    LevelResult result;
    result.level = currentLevelIndex;
    result.chestsInLevel = static_cast<int>(chestLoaded);
    result.chests = static_cast<int>(std::min(chestPicked, chestLoaded));
    result.army = armyAtStart;
    const auto alive = std::count_if(armyList.begin(), armyList.end(), [](const engine::Ref<engine::Entity>& e) {
        return !e.empty();
    });
    result.soldiers = std::min(static_cast<int>(alive), armyAtStart);
    DataGateway::player->recordLevelResult(result);
}

void LevelManager::reportOutcome(bool isVictory) {
    const std::string& name = entity().scene() ? entity().scene()->name() : entity().name();
    LevelOutcome::report(name, isVictory, engine::Time::frameCount() - startFrame);
}

void LevelManager::SpawnSoldierToBattle(ArmyType type, int soldierLevel) {
    AudioManager::Instance().TransitionMusicTo("battle", true);
    engine::Entity* soldier = spawnSoldier(type, soldierLevel);
    if (!soldier || !currentPhaseManager || !currentPhaseManager->battle) return;
    BattleArea& battle = *currentPhaseManager->battle;
    battle.AddSoldier(*soldier, 0, true);
    battle.StartFight();
    if (std::exchange(heldPhaseCompletion_, false)) MoveToNextPhase();
}
