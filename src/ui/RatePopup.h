#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/UIButton.h"
#include "ui/UIMenu.h"

// Asks the player for a store review now and then (the game manager decides when). Rating starts
// the review flow; closing just hides the popup.
class RatePopup final : public UIMenu {
    ENGINE_COMPONENT(RatePopup, UIMenu)
public:
    engine::Ref<engine::UIButton> rateButton;
    engine::Ref<engine::UIButton> closeButton;

    void ShowStoreRatePopup();

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    engine::ScopedSubscription<> rateClick_;
    engine::ScopedSubscription<> closeClick_;
};
