/*
 * Shows or hides a screen by switching its entity on or off; showing also plays a sound.
 */
#include "ui/UIMenu.h"

#include "audio/AudioManager.h"

void UIMenu::Show() {
    entity().setActive(true);
    AudioManager::Instance().playUiSound("popup");
}

void UIMenu::Hide() {
    if (entity().activeSelf()) entity().setActive(false);
}
