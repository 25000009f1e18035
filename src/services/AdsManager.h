#pragma once

#include <string>

#include "platform/engine/Event.h"
#include "platform/services/AdsSdk.h"

// Wraps the advertising service for rewarded videos and turns its answers into game events. One
// for the run, created by GameManager::GetAds(), which starts the service at once so that videos
// are loading long before the first level ends.
class AdsManager final : public engine::services::AdsSdk::Listener {
public:
    // The app's identifier at the advertising service.
    static constexpr const char* kGameId = "4211905";

    AdsManager();
    AdsManager(const AdsManager&) = delete;
    AdsManager& operator=(const AdsManager&) = delete;

    std::string gameId = kGameId;
    std::string rewardedVideoID = "Rewarded_Android";
    engine::Event<> RewardedVideoAdsWatched;
    engine::Event<> RewardedVideoAdsSkipped;
    engine::Event<> RewardedVideoAdsFailedToShow;
    engine::Event<const std::string&> RewaredVideoAdsLoaded;

    void StartAdsService();
    void ShowRewardedVideo();

    // The service's answers, on the main thread.
    void onAdsReady(const std::string& placementId) override;
    void onAdsDidError(const std::string& message) override;
    void onAdsDidStart(const std::string& placementId) override;
    void onAdsDidFinish(const std::string& placementId, engine::services::AdsSdk::ShowResult result) override;
};
