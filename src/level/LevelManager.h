#pragma once

#include "engine/Entity.h"

// Runs one level scene from its first frame to victory or defeat. The game manager creates one
// for every level scene that loads and calls InitFirstTime at once.
//
// The level's set-up arrives with the level-flow work; until then InitFirstTime does nothing.
class LevelManager final : public engine::Component {
    ENGINE_COMPONENT(LevelManager, engine::Component)
public:
    void InitFirstTime();
};
