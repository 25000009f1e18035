#include "level/PhaseManager.h"

#include <cmath>
#include <functional>

#include "audio/AudioManager.h"
#include "characters/Character.h"
#include "editor/LevelRehearsal.h"
#include "level/BattleArea.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "level/StartBattlePhasePopup.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "puzzle/RopeBridge.h"
#include "services/GPGS.h"
#include "ui/UiManager.h"

namespace {

// An inactive entity hides its whole subtree, so a tagged child under an inactive parent is not
// collected. Matches are only gathered here, so the caller can destroy them after the walk instead
// of changing the tree during it.
void collectActiveTagged(engine::Entity& e, std::string_view tag, std::vector<engine::Entity*>& out) {
    if (!e.activeSelf()) return;
    if (e.compareTag(tag)) out.push_back(&e);
    for (const auto& child : e.children()) collectActiveTagged(*child, tag, out);
}

}  // namespace

void PhaseManager::reflect(engine::Reflect<PhaseManager>& r) {
    r.field("phaseType", &PhaseManager::phaseType)
        .field("moveCameraSpeed", &PhaseManager::moveCameraSpeed)
        .field("cameraZOffset", &PhaseManager::cameraZOffset);
}

// Runs its lookups once, guarded by inited. The rope gets a link back to this phase through
// phaseOwner; a missing area or rope is logged here and makes StartPhase give up.
void PhaseManager::InitFirstTime() {
    if (inited) return;
    if (phaseType == Global::phaseType::BATTLE) {
        battle = entity().getComponentInChildren<BattleArea>();
        if (!battle) engine::Log::error("Battle area not found!!!");
        if (auto* popup = entity().getComponentInChildren<StartBattlePhasePopup>(true)) battlePopup = &popup->entity();
    } else {
        rope = entity().getComponentInChildren<RopeBridge>();
        if (!rope)
            engine::Log::error("Rope not found!!!");
        else
            rope->phaseOwner = this;
    }
    currentLevelManager = GameManager::Instance().currentLevelManager;
    mainCamera = engine::Camera::main();
    inited = true;
}

// The early returns leave onSceneChanging unset, so a phase without its rope or area doesn't move
// the camera either. Empty references in armyList are not counted as soldiers.
void PhaseManager::StartPhase() {
    InitFirstTime();
    armyOnPhase = 0;
    if (currentLevelManager)
        for (const auto& soldier : currentLevelManager->armyList)
            if (soldier) ++armyOnPhase;

    if (phaseType == Global::phaseType::BATTLE) {
        if (!battle) return;  // already reported; a battle phase cannot run without its area
        UiManager::Instance().TransitionIn(0.7f);
        battle->OnPhaseStart();
        if (battlePopup) battlePopup->setActive(true);
        AudioManager::Instance().TransitionMusicTo("battle", true);
        // Taken from the spawn list, so the count covers the enemies the battle is to bring in,
        // and each enemy death lowers it by one.
        enemyOnPhase = static_cast<int>(battle->enemyToSpawn.size());
    } else {
        if (!rope) return;  // already reported; a puzzle phase cannot run without its rope
        rope->OnPhaseStart();
        AudioManager::Instance().TransitionMusicTo("travel", true);
        movedCharacter = 0;
    }
    onSceneChanging = true;
}

void PhaseManager::onFrame() {
    if (onSceneChanging) MoveCamera(entity().position());
}

void PhaseManager::MoveCamera(engine::Vec3 targetPos) {
    if (!mainCamera) {
        onSceneChanging = false;
        return;
    }
    engine::Entity& cam = mainCamera->entity();
    const engine::Vec3 target{targetPos.x, targetPos.y, static_cast<float>(cameraZOffset)};
    const engine::Vec3 from = cam.position();
    const float dx = target.x - from.x, dy = target.y - from.y, dz = target.z - from.z;
    const float distSq = dx * dx + dy * dy + dz * dz;
    // Compares squared distance, so the camera counts as arrived within 0.00001 units. The landing
    // step below leaves the flag set; this test clears it on the next call.
    if (distSq < 1e-10f) {
        onSceneChanging = false;
        return;
    }
    const float dist = std::sqrt(distSq);
    // Constant speed, independent of frame rate: at speed 20 and a 0.016 s frame the step is 0.32,
    // so with 10 units to go k is 0.032. Landing exactly when step reaches dist prevents
    // overshooting.
    const float step = moveCameraSpeed * engine::Time::deltaTime();
    if (step >= dist) {
        cam.setPosition(target);
        return;
    }
    const float k = step / dist;
    cam.setPosition({from.x + dx * k, from.y + dy * k, from.z + dz * k});
}

void PhaseManager::OnCharacterDead(Character& character) {
    if (character.selfFaction == GameManager::Faction::EnemyArmy)
        --enemyOnPhase;
    else
        --armyOnPhase;
    CheckPhaseRequirement();
}

void PhaseManager::OnCharacterReachCheckpoint(Character& character) {
    if (character.selfFaction == GameManager::Faction::EnemyArmy) return;
    ++movedCharacter;
    // The bag must be listed before the goal is tested, because the last arrival can start the
    // completion that waits on this list.
    if (character.holdingMoney && character.coinBag) pickedCoinbag.push_back(character.coinBag);
    CheckPhaseRequirement();
}

// A death lowers the number of arrivals needed: with 3 soldiers and one lost, 2 arrivals are
// enough. The test for more than zero keeps a puzzle whose soldiers have all died from counting as
// won.
bool PhaseManager::goalMet() const {
    if (phaseType == Global::phaseType::PUZZLE) return movedCharacter >= armyOnPhase && armyOnPhase > 0;
    return enemyOnPhase <= 0;
}

void PhaseManager::CheckPhaseRequirement() {
    if (goalMet()) beginCompletion();
}

void PhaseManager::OnPhaseEnd() {
    beginCompletion();
}

void PhaseManager::beginCompletion() {
    if (completing_) return;
    completing_ = true;
    startRoutine(SaveTempMoneyAnim());
}

engine::Routine PhaseManager::SaveTempMoneyAnim() {
    if (currentLevelManager) {
        // Copied: leaving money must not be disturbed by the list changing under the loop.
        const std::vector<engine::Ref<engine::Entity>> army = currentLevelManager->armyList;
        // Soldiers still carrying gold hand it over here, and each one adds a picked chest to the
        // level's count.
        for (const auto& soldier : army) {
            if (!soldier) continue;
            Character* character = soldier->getComponent<Character>();
            if (!character || !character->holdingMoney) continue;
            character->LeaveMoney();
            if (currentLevelManager) ++currentLevelManager->chestPicked;
        }
    }
    // A bag destroyed on its way (its scene going away) will never report its arrival: it counts
    // as gone, so the phase cannot hang on it.
    co_await engine::waitUntil([this] {
        // Empty references are pruned at every check; with no bags listed the condition holds at
        // once.
        std::erase_if(pickedCoinbag, [](const engine::Ref<CoinBag>& bag) { return bag.empty(); });
        return pickedCoinbag.empty();
    });
    PhaseComplete();
}

// Only this phase's hazards go: the active entities tagged "Trap" under the phase. The hazards of
// the phases still to come stand in the scene from the start and must be there when their phase
// plays; clearing every tagged entity of the scene would take them away before their camera
// arrives. What a hazard released outside the phase's tree (a turret's shots in flight, the goblins
// a spawn trap let out) goes with the hazard that released it.
void PhaseManager::ClearTraps() {
    std::vector<engine::Entity*> traps;
    for (const auto& child : entity().children()) collectActiveTagged(*child, "Trap", traps);
    for (engine::Entity* trap : traps) trap->destroy();
}

void PhaseManager::PhaseComplete() {
    if (rope) rope->entity().destroy();
    // A test-play or a player's own level reports nothing to the games service: its chests are
    // no achievement of the campaign.
    if (phaseType == Global::phaseType::PUZZLE && !LevelRehearsal::current()) GPGS::Instance().APuzzlePhaseEnded(*this);
    ClearTraps();
    UiManager::Instance().setMoveNotification(false);
    if (currentLevelManager) currentLevelManager->MoveToNextPhase();
}
