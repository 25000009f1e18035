/*
 * Finds its two buttons by path on creation, listens to their clicks and starts hidden. Both
 * clicks end by hiding the popup, the rate button after starting the review flow.
 */
#include "ui/RatePopup.h"

#include "level/GameManager.h"

namespace {
engine::UIButton* buttonAt(engine::Entity& root, const char* path) {
    engine::Entity* e = root.findChild(path);
    return e ? e->getComponent<engine::UIButton>() : nullptr;
}
}  // namespace

void RatePopup::onCreate() {
    rateButton = buttonAt(entity(), "RatePopup/Buttons/RateButton");
    closeButton = buttonAt(entity(), "RatePopup/Buttons/CloseButton");
    if (closeButton) closeClick_ = closeButton->onClick.listen([this] { UIMenu::Hide(); });
    if (rateButton) rateClick_ = rateButton->onClick.listen([this] { ShowStoreRatePopup(); });
    UIMenu::Hide();
}

void RatePopup::onDestroy() {
    // The click handlers capture this, so they must not outlive the popup.
    closeClick_.reset();
    rateClick_.reset();
}

void RatePopup::ShowStoreRatePopup() {
    GameManager::Instance().StartReviewFlow();
    UIMenu::Hide();
}
