#pragma once

#include <string>

#include "platform/engine/Entity.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIText.h"

// The watch button of a rewarded video: pressing it asks the advertising wrapper for a video, and
// every outcome the wrapper announces is passed on to whoever listens to the button (the ads
// popup). The outcomes are broadcasts: each button that has had its first frame hears every one.
class AdsButton final : public engine::Component {
    ENGINE_COMPONENT(AdsButton, engine::Component)
public:
    engine::Event<> OnClick;
    engine::Event<> OnAdsWatched;
    engine::Event<> OnAdsFailedToShow;
    engine::Event<> OnAdsSkipped;
    engine::Ref<engine::UIText> label;

    static void reflect(engine::Reflect<AdsButton>&) {}

    void OnButtonPressed();
    void OnRewardedVideoAdsWatched();
    void OnRewardedVideoAdsFailedToShow();
    void AdsSkipped();
    void SetLabel(const std::string& newLabel);

protected:
    // First frame: finds the label, listens to its button and to the advertising wrapper.
    void onStart() override;

private:
    engine::Ref<engine::UIButton> button_;
    engine::Subscription click_;
};
