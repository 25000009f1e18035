#pragma once

#include <vector>

#include "core/Global.h"
#include "platform/engine/Entity.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"
#include "platform/engine/Routine.h"

class BattleArea;
class Character;
class CoinBag;
class LevelManager;
class RopeBridge;
namespace engine {
class Camera;
}

// One phase of a level: a PUZZLE (a rope bridge carries the soldiers to a checkpoint) or a BATTLE
// (the soldiers fight the goblins of a battle area). When started it moves the camera to itself,
// starts its rope or battle and the music, counts soldiers, arrivals and enemies, and when its goal
// is met lets the gold carried be handed over, then asks the level manager for the next phase.
class PhaseManager final : public engine::Component {
    ENGINE_COMPONENT(PhaseManager, engine::Component)
public:
    Global::phaseType phaseType = Global::phaseType::PUZZLE;
    float moveCameraSpeed = 20.0f;
    int cameraZOffset = -10;

    engine::Ref<LevelManager> currentLevelManager;
    engine::Ref<RopeBridge> rope;
    engine::Ref<BattleArea> battle;
    engine::Ref<engine::Entity> battlePopup;
    engine::Ref<engine::Camera> mainCamera;
    bool onSceneChanging = false;
    int armyOnPhase = 0;
    int movedCharacter = 0;
    int enemyOnPhase = 0;
    // Gold bags carried by soldiers who reached the checkpoint; each bag removes itself from this
    // list when it reaches the gold display.
    std::vector<engine::Ref<CoinBag>> pickedCoinbag;
    bool inited = false;

    static void reflect(engine::Reflect<PhaseManager>& r);

    void InitFirstTime();
    void StartPhase();
    void MoveCamera(engine::Vec3 targetPos);
    void OnCharacterDead(Character& character);
    void OnCharacterReachCheckpoint(Character& character);
    void CheckPhaseRequirement();
    void OnPhaseEnd();
    engine::Routine SaveTempMoneyAnim();
    void PhaseComplete();
    // Destroys the hazards of this phase (see PhaseManager.cpp); the other phases keep theirs.
    void ClearTraps();

    // True once the goal was met (or the phase ended by force): the completion is under way or done.
    bool completing() const { return completing_; }

protected:
    void onFrame() override;

private:
    bool goalMet() const;
    // Starts the completion routine the first time only: a phase completes exactly once, whatever
    // count changes arrive after its goal was met.
    void beginCompletion();
    bool completing_ = false;
};
