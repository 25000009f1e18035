#pragma once

#include "core/Singleton.h"

class PhaseManager;

// The game's wrapper around the games service (sign-in, achievements, events). Only the two
// reports of the level flow are declared yet; the games service work fills them.
class GPGS final : public Singleton<GPGS> {
    ENGINE_COMPONENT(GPGS, Singleton<GPGS>)
public:
    void APuzzlePhaseEnded(PhaseManager& phaseManager);
    void ALevelFinished(int levelIndex, bool isVictory);
};
