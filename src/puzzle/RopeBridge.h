#pragma once

#include <vector>

#include "engine/Entity.h"
#include "engine/Math.h"
#include "engine/Reflect.h"
#include "engine/Ref.h"

class CheckpointManager;
class PhaseManager;

// The rope of a puzzle phase: its hook is dragged onto a checkpoint and the soldiers cross along
// it. Only what the phase and the soldiers call exists yet; the rope's geometry, the hook and the
// transport arrive with the rope puzzle work, which fills these bodies.
class RopeBridge final : public engine::Component {
    ENGINE_COMPONENT(RopeBridge, engine::Component)
public:
    engine::Ref<CheckpointManager> checkpoint;
    engine::Ref<PhaseManager> phaseOwner;
    std::vector<engine::Ref<engine::Entity>> characterList;
    float characterSpace = 0.2f;
    engine::Vec3 currentSlotPos{};
    float transportDelay = 0.5f;
    float lastTransport = 0.0f;
    int users = 0;
    bool readyToMove = false;
    static constexpr int checkPointLayer = 11;

    static void reflect(engine::Reflect<RopeBridge>& r);

    void OnPhaseStart();
    void buildCharacterList();
    engine::Vec3 getSlotPos(engine::Entity& character);
    void moveCharacter();
    void moveCharacters();
    std::vector<engine::Vec3> getPath() const;
    void addUser();
    void releaseUser();
    int currentUser() const { return users; }
    bool isReadyToMove() const { return readyToMove; }
};
