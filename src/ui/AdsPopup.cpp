/*
 * Offers a rewarded video at the end of a level: doubled gold after a win, an extra soldier after
 * a lost battle. Both show methods activate the popup and record the kind of offer in winMode,
 * which the skip and watched handlers read later to choose the outcome. For a defeat,
 * pictureRevive also stores the soldier's type and level, so that the one shown is the one
 * spawned. The popup then closes itself, and the endgame menu or the resumed level takes over.
 */
#include "ui/AdsPopup.h"

#include <string>

#include "core/Global.h"
#include "data/ArmyDataGateway.h"
#include "data/DataGateway.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "level/PhaseManager.h"
#include "platform/engine/Log.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UIText.h"
#include "services/GPGS.h"
#include "ui/UiManager.h"

namespace {
// Where the opening pop starts and what closing restores. z is 0 here and in the tween's target,
// so only x and y grow, from 0.9 to 1.
constexpr engine::Vec3 kClosedScale{0.9f, 0.9f, 0.0f};
}

void AdsPopup::reflect(engine::Reflect<AdsPopup>& r) {
    r.message("OnSkipButtonPressed", &AdsPopup::OnSkipButtonPressed);
}

void AdsPopup::setOwner(EndgameMenu& menu) { endgamePopup = &menu; }

void AdsPopup::firstTimeInit() {
    // The lookups and subscriptions happen once: a second subscription would run each handler
    // twice per event. The activation below runs on each call.
    if (firstTime) {
        firstTime = false;
        winPopup = entity().findChild("win");
        losePopup = entity().findChild("lose");
        engine::Entity* watch = entity().findChild("Buttons/AdsButton");
        adsBtn = watch ? watch->getComponent<AdsButton>() : nullptr;
        engine::Entity* skip = entity().findChild("Buttons/SkipButton");
        skipBtn = skip ? skip->getComponent<engine::UIButton>() : nullptr;
        if (skipBtn) skipBtn->onClick.subscribe([this] { OnSkipButtonPressed(); });
        if (adsBtn) {
            adsBtn->OnAdsWatched.subscribe([this] { OnRewaredVideoAdsWatched(); });
            adsBtn->OnAdsSkipped.subscribe([this] { OnRewardedVideoAdsSkipped(); });
        } else {
            engine::Log::error("The ads popup has no AdsButton at \"Buttons/AdsButton\"");
        }
    }
    entity().setActive(true);
}

void AdsPopup::setParts(bool win) {
    if (winPopup) winPopup->setActive(win);
    if (losePopup) losePopup->setActive(!win);
}

engine::UIText* AdsPopup::winText(const char* path) const {
    engine::Entity* e = winPopup ? winPopup->findChild(path) : nullptr;
    return e ? e->getComponent<engine::UIText>() : nullptr;
}

void AdsPopup::showWinAds() {
    // The level's reward is the player's from the moment it is offered to double it.
    if (endgamePopup) endgamePopup->PayVictoryReward();
    firstTimeInit();
    winMode = true;
    setParts(true);
    // The reward that the video doubles, and beside it what it becomes: "+35" and "x2 = +70".
    // (Showing only the doubled total read as the reward itself, which a skip then halved.)
    const int reward = Global::GetRewardGoldAtLevel(GameManager::Instance().rewardLevelIndex(), false);
    if (engine::UIText* text = winText("Info/RewardText")) text->text = "+" + std::to_string(reward);
    if (engine::UIText* text = winText("Info/DoubledText")) text->text = "x2 = +" + std::to_string(2 * reward);
}

void AdsPopup::showLoseAds() {
    const LevelManager* level = GameManager::Instance().currentLevelManager.get();
    const PhaseManager* phase = level ? level->currentPhaseManager.get() : nullptr;
    // Only a defeat in a battle phase can be revived; otherwise the plain defeat menu opens and
    // this popup is never activated.
    if (!phase || phase->phaseType != Global::phaseType::BATTLE) {
        if (endgamePopup) endgamePopup->Show(false, false);
        return;
    }
    winMode = false;
    firstTimeInit();
    setParts(false);
    pictureRevive();
}

void AdsPopup::pictureRevive() {
    if (!DataGateway::army) return;
    reviveType_ = DataGateway::army->getRandomArmyType();
    reviveLevel_ = DataGateway::army->getCurrentUpgradeLevel(reviveType_);
    engine::Entity* soldier = losePopup ? losePopup->findChild("Info/Soldier") : nullptr;
    if (!soldier) return;
    if (engine::Entity* old = soldier->findChild("Avatar")) {
        // Renamed first, so that a lookup of "Avatar" cannot find the old picture should it
        // outlive the destroy call for a while.
        old->setName("Avatar (replaced)");
        old->destroy();
    }
    if (engine::Entity* avatar = GameManager::Instance().InstantiateArmyAvatar(reviveType_, reviveLevel_, soldier))
        avatar->setName("Avatar");
}

void AdsPopup::OnSkipButtonPressed() {
    hide();
    if (endgamePopup) endgamePopup->Show(winMode, false);
}

void AdsPopup::OnRewaredVideoAdsWatched() {
    // Every watched video is announced to every watch button; only an offer that is open takes
    // it, so a video can never pay twice or pay after the offer was left.
    if (!entity().activeInHierarchy()) return;
    // A win only reopens the menu with its second flag set, where a skip passes false; the level
    // is not resumed.
    if (winMode) {
        if (endgamePopup) endgamePopup->Show(true, true);
        GPGS::Instance().AnMoneyRewardEarned();
        hide();
        return;
    }
    // The soldier the offer pictured.
    if (LevelManager* level = GameManager::Instance().currentLevelManager.get())
        level->SpawnSoldierToBattle(reviveType_, reviveLevel_);
    GPGS::Instance().AnReviveRewardEarned();
    // Without a UiManager the menu is closed directly; the qualified call runs UIMenu's own Hide,
    // bypassing any override.
    if (UiManager::hasInstance())
        UiManager::Instance().ResumeLevelAfterRevive();
    else if (endgamePopup)
        endgamePopup->UIMenu::Hide();
    hide();
}

// An aborted video leaves the popup open, so the player can still watch another or press skip.
void AdsPopup::OnRewardedVideoAdsSkipped() { engine::Log::info("Ads skipped!"); }

void AdsPopup::hide() { entity().setActive(false); }

void AdsPopup::onEnable() {
    engine::Ref<engine::Entity> self(&entity());
    engine::Tween::cancel(self);
    self->setLocalScale(kClosedScale);
    // Runs on unscaled time, so the pop plays even while the game's time is stopped.
    engine::Tween::scaleTo(self, {1.0f, 1.0f, 0.0f}, 0.2f).setEase("outBounce").setIgnoreTimeScale();
}

void AdsPopup::onDisable() {
    // Cancelled before the reset, or a tween still running could overwrite the closed scale.
    engine::Tween::cancel(engine::Ref<engine::Entity>(&entity()));
    entity().setLocalScale(kClosedScale);
}
