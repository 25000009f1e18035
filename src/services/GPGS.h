#pragma once

#include <string>

#include "core/Singleton.h"

class PhaseManager;
namespace engine::services {
class GamesService;
}

// The game's reports to the online games service: it signs the player in on its first frame,
// then counts chests, levels won, defeats and video rewards as events and moves the two
// achievements. A report made while the player is not signed in is dropped with a log line;
// nothing is queued or retried, and nothing is ever read back.
class GPGS final : public Singleton<GPGS> {
    ENGINE_COMPONENT(GPGS, Singleton<GPGS>)
public:
    // The service once configured and activated; none before. Not owned: the platform keeps it,
    // and the reports always go to the platform's current service.
    engine::services::GamesService* activatedSocialPlatform = nullptr;
    bool gpgs_activated = false;

    void Initiation();
    void GamesServiceLogin();
    void APuzzlePhaseEnded(PhaseManager& phaseManager);
    void ALevelFinished(int levelIndex, bool isVictory);
    void AnReviveRewardEarned();
    void AnMoneyRewardEarned();
    void IncrementEvent(const std::string& eventId, unsigned number);
    void SetStepOfAchievement(const std::string& achievementID, int step);
    void UnlocksAchievement(const std::string& achievementID);

protected:
    void onStart() override;
};
