/*
 * Passes a press on as a request for a rewarded video, and the outcomes back as the button's own
 * events, so listeners such as the popup need only know the button. Nothing is wired before
 * onStart has run.
 */
#include "services/AdsButton.h"

#include "level/GameManager.h"
#include "platform/engine/Log.h"
#include "services/AdsManager.h"

void AdsButton::onStart() {
    label = entity().getComponentInChildren<engine::UIText>(true);
    button_ = entity().getComponent<engine::UIButton>();
    if (button_)
        click_ = button_->onClick.subscribe([this] { OnButtonPressed(); });
    else
        engine::Log::warning("AdsButton on " + entity().path() + " has no UIButton to listen to");
    // The button never unsubscribes; the handlers check that it still exists, so a button gone
    // with its scene is simply not called.
    AdsManager& ads = GameManager::GetAds();
    const engine::Ref<AdsButton> self(this);
    ads.RewardedVideoAdsWatched.subscribe([self] {
        if (self) self->OnRewardedVideoAdsWatched();
    });
    ads.RewardedVideoAdsFailedToShow.subscribe([self] {
        if (self) self->OnRewardedVideoAdsFailedToShow();
    });
    ads.RewardedVideoAdsSkipped.subscribe([self] {
        if (self) self->AdsSkipped();
    });
}

void AdsButton::OnButtonPressed() {
    // Raised before the request, so listeners have handled the press before any outcome the
    // request may bring.
    OnClick.raise();
    GameManager::GetAds().ShowRewardedVideo();
}

void AdsButton::OnRewardedVideoAdsWatched() { OnAdsWatched.raise(); }

void AdsButton::OnRewardedVideoAdsFailedToShow() { OnAdsFailedToShow.raise(); }

void AdsButton::AdsSkipped() { OnAdsSkipped.raise(); }

void AdsButton::SetLabel(const std::string& newLabel) {
    // The label is looked up in onStart; text set while there is none is dropped, not kept.
    if (label) label->text = newLabel;
}
