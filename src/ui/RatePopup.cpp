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
    if (closeButton) closeClick_ = closeButton->onClick.subscribe([this] { UIMenu::Hide(); });
    if (rateButton) rateClick_ = rateButton->onClick.subscribe([this] { ShowStoreRatePopup(); });
    UIMenu::Hide();
}

void RatePopup::onDestroy() {
    if (closeButton) closeButton->onClick.unsubscribe(closeClick_);
    if (rateButton) rateButton->onClick.unsubscribe(rateClick_);
}

void RatePopup::ShowStoreRatePopup() {
    GameManager::Instance().StartReviewFlow();
    UIMenu::Hide();
}
