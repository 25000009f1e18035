#pragma once

#include <string>

#include "engine/Event.h"

// Wraps the advertising service for rewarded videos and turns its answers into game events. One
// for the whole run, created by GameManager::GetAds(), which starts the service.
//
// Declared with its final members; starting the service and showing videos arrive with the
// advertising work.
class AdsManager final {
public:
    AdsManager();
    AdsManager(const AdsManager&) = delete;
    AdsManager& operator=(const AdsManager&) = delete;

    std::string gameId;
    std::string rewardedVideoID = "Rewarded_Android";
    engine::Event<> RewardedVideoAdsWatched;
    engine::Event<> RewardedVideoAdsSkipped;
    engine::Event<> RewardedVideoAdsFailedToShow;
    engine::Event<const std::string&> RewaredVideoAdsLoaded;
};
