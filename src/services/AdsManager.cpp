/*
 * Hands rewarded videos to the ads SDK and turns its callbacks into events. Construction
 * initializes the SDK with this object as listener and requests a video; the callbacks then check
 * the placement before raising an event.
 */
#include "services/AdsManager.h"

#include "platform/engine/Log.h"

using engine::services::AdsSdk;

AdsManager::AdsManager() { StartAdsService(); }

void AdsManager::StartAdsService() {
    AdsSdk& sdk = AdsSdk::get();
    // The listener is registered before the load, so the answer to that load has somewhere to
    // arrive.
    sdk.initialize(gameId, false, this);
    sdk.load(rewardedVideoID);
}

void AdsManager::ShowRewardedVideo() {
    AdsSdk& sdk = AdsSdk::get();
    if (!sdk.isReady(rewardedVideoID)) {
        engine::Log::info("Rewarded video is not ready at the moment! Please try again later!");
        return;
    }
    sdk.show(rewardedVideoID);
}

void AdsManager::onAdsReady(const std::string& placementId) {
    if (placementId == rewardedVideoID) RewaredVideoAdsLoaded.raise(placementId);
}

void AdsManager::onAdsDidError(const std::string&) {}

void AdsManager::onAdsDidStart(const std::string&) {}

void AdsManager::onAdsDidFinish(const std::string& placementId, AdsSdk::ShowResult result) {
    if (placementId != rewardedVideoID) return;
    if (result == AdsSdk::ShowResult::Failed) {
        engine::Log::warning("The ad did not finish due to an error.");
        return;
    }
    // Whatever is neither Failed nor Skipped counts as watched.
    if (result == AdsSdk::ShowResult::Skipped)
        RewardedVideoAdsSkipped.raise();
    else
        RewardedVideoAdsWatched.raise();
}
