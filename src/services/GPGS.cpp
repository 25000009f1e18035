/*
 * Turns moments of play into events and achievement progress at the games service. The first frame
 * configures and activates the service, then asks for a sign-in whose answer comes through a
 * callback and sets gpgs_activated. The report methods choose the identifiers and amounts and pass
 * them to three senders, which share one gate: both gpgs_activated and activatedSocialPlatform
 * must be set before anything goes out.
 */
#include "services/GPGS.h"

#include "level/LevelManager.h"
#include "level/PhaseManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Ref.h"
#include "platform/services/DesktopGamesService.h"
#include "platform/services/GamesService.h"
#include "services/GPGSIds.h"

using engine::services::GamesService;
using engine::services::SignInStatus;

namespace {

// The win at this level still moves the achievement, by 50 / 10 = 5 steps, but is not an
// event_reachednewlevel; wins beyond it report nothing.
constexpr int kLastCountedLevel = 50;

// The desktop service shows unlocked achievements in a toast and needs their titles for it; an
// online service has them from its configuration of the app.
void nameAchievements(GamesService& service) {
    // The cast gives null for any other kind of service, which is then left alone.
    if (auto* desktop = dynamic_cast<engine::services::DesktopGamesService*>(&service)) {
        desktop->setAchievementTitle(GPGSIds::achievement_clear_the_game, "Clear the game");
        desktop->setAchievementTitle(GPGSIds::achievement_what_a_new_enemy, "What a new enemy!");
    }
}

}  // namespace

void GPGS::onStart() { Initiation(); }

void GPGS::Initiation() {
    // A second call would configure the service and ask for the sign-in again; the pointer set
    // below marks the work as done.
    if (activatedSocialPlatform) return;
    GamesService& service = GamesService::get();
    engine::services::GamesClientConfig config;
    config.requestServerAuthCode = false;
    service.configure(config);
    service.setDebugLog(true);
    service.activate();
    activatedSocialPlatform = &service;
    nameAchievements(service);
    GamesServiceLogin();
}

void GPGS::GamesServiceLogin() {
    engine::Log::info("Signing in to the games service");
    // The answer may come after this component is gone, so the callback holds a Ref it can test
    // instead of a bare this.
    const engine::Ref<GPGS> self(this);
    GamesService::get().authenticate(engine::services::SignInInteractivity::CanPromptOnce, [self](SignInStatus status) {
        if (!self) return;
        if (status == SignInStatus::Success) {
            engine::Log::info("Signed in to the games service");
            self->gpgs_activated = true;
        } else {
            engine::Log::info(std::string("Games service sign-in failed: ") + GamesService::statusName(status));
        }
    });
}

void GPGS::APuzzlePhaseEnded(PhaseManager& phaseManager) {
    const LevelManager* level = phaseManager.currentLevelManager.get();
    // Without a level both counts are 0, and the two events are still passed on with that amount.
    const unsigned loaded = level ? level->chestLoaded : 0;
    const unsigned picked = level ? level->chestPicked : 0;
    IncrementEvent(GPGSIds::event_chestappeared, loaded);
    IncrementEvent(GPGSIds::event_collectchest, picked);
    engine::Log::info("event_chestappeared increased by " + std::to_string(loaded));
    engine::Log::info("event_collectchest increased by " + std::to_string(picked));
}

// A defeat counts at any level index, a win only up to kLastCountedLevel. Winning level 10 gives 1
// step, the unlock and one event; level 30 gives 3 steps and one event; level 31 gives just the
// event.
void GPGS::ALevelFinished(int levelIndex, bool isVictory) {
    if (!isVictory) {
        IncrementEvent(GPGSIds::event_playerloose, 1);
        engine::Log::info("event_playerloose increased");
        return;
    }
    if (levelIndex > kLastCountedLevel) return;
    // Every tenth level moves the clear-the-game achievement by its tenth: 15 steps in all.
    if (levelIndex % 10 == 0 && levelIndex >= 10)
        SetStepOfAchievement(GPGSIds::achievement_clear_the_game, levelIndex / 10);
    if (levelIndex == 10) UnlocksAchievement(GPGSIds::achievement_what_a_new_enemy);
    if (levelIndex < kLastCountedLevel) {
        IncrementEvent(GPGSIds::event_reachednewlevel, 1);
        engine::Log::info("event_reachednewlevel increased");
    }
}

void GPGS::AnReviveRewardEarned() {
    IncrementEvent(GPGSIds::event_reviverewardearned, 1);
    engine::Log::info("event_reviverewardearned increased");
}

void GPGS::AnMoneyRewardEarned() {
    IncrementEvent(GPGSIds::event_moneyrewardearned, 1);
    engine::Log::info("event_moneyrewardearned increased");
}

void GPGS::IncrementEvent(const std::string& eventId, unsigned number) {
    if (!gpgs_activated || !activatedSocialPlatform) {
        engine::Log::info("GPGS is not activated, cannot increment event " + eventId);
        return;
    }
    GamesService::get().incrementEvent(eventId, number);
}

// Adds step to the progress already made; it does not set an absolute value.
void GPGS::SetStepOfAchievement(const std::string& achievementID, int step) {
    if (!gpgs_activated || !activatedSocialPlatform) {
        engine::Log::info("GPGS is not activated, cannot set step of achievement " + achievementID);
        return;
    }
    // The id is captured by copy because the answer can come after the caller's string is gone.
    GamesService::get().incrementAchievement(achievementID, step, [achievementID](bool success) {
        if (!success) engine::Log::info("achievement " + achievementID + " increament failed");
    });
}

void GPGS::UnlocksAchievement(const std::string& achievementID) {
    if (!gpgs_activated || !activatedSocialPlatform) {
        engine::Log::info("GPGS is not activated, cannot unlock achievement " + achievementID);
        return;
    }
    GamesService::get().unlockAchievement(achievementID, [achievementID](bool success) {
        if (!success) engine::Log::info("achievement " + achievementID + " unlock failed");
    });
}
