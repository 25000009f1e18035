/*
 * Subscribes on creation and unsubscribes on destruction, because the handler captures this and
 * must not outlive the component.
 */
#include "ui/ButtonUI.h"

#include "audio/AudioManager.h"

void ButtonUI::onCreate() {
    button_ = entity().getComponent<engine::UIButton>();
    if (button_) click_ = button_->onClick.subscribe([this] { PlayClickSound(); });
}

void ButtonUI::onDestroy() {
    if (button_) button_->onClick.unsubscribe(click_);
}

void ButtonUI::PlayClickSound() { AudioManager::Instance().playUiSound("button"); }
