/*
 * Subscribes to the button's click on creation and drops the subscription on destruction, because
 * the listener captures this.
 */
#include "ui/ButtonUI.h"

#include "audio/AudioManager.h"

void ButtonUI::onCreate() {
    button_ = entity().getComponent<engine::UIButton>();
    if (button_) click_ = button_->onClick.listen([this] { PlayClickSound(); });
}

void ButtonUI::onDestroy() {
    click_.reset();
}

void ButtonUI::PlayClickSound() { AudioManager::Instance().playUiSound("button"); }
