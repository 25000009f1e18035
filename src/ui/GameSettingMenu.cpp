#include "ui/GameSettingMenu.h"

#include "audio/AudioManager.h"
#include "data/DataGateway.h"
#include "level/GameManager.h"
#include "platform/engine/Log.h"
#include "ui/UiManager.h"

void GameSettingMenu::reflect(engine::Reflect<GameSettingMenu>& r) {
    // The main-menu button is bound in Init; the back button is the template's.
    r.message("OnBackButtonPressed", &GameSettingMenu::OnBackButtonPressed);
}

template <class T>
T* GameSettingMenu::child(const char* name) const {
    engine::Entity* e = entity().findChild(name);
    return e ? e->getComponent<T>() : nullptr;
}

void GameSettingMenu::Init() {
    if (inited) return;
    inited = true;
    musicEnableButton = child<engine::UIToggle>("MusicEnableButton");
    soundEnableButton = child<engine::UIToggle>("SoundEnableButton");
    MainMenuButton = child<engine::UIButton>("MainMenuButton");
    if (MainMenuButton) mainMenuClick_ = MainMenuButton->onClick.listen([this] { OnMainMenuButtonPressed(); });
    if (musicEnableButton)
        musicChanged_ = musicEnableButton->onValueChanged.listen([this](bool on) { OnMusicTogglePressed(on); });
    if (soundEnableButton)
        soundChanged_ = soundEnableButton->onValueChanged.listen([this](bool on) { OnSoundTogglePressed(on); });
}

void GameSettingMenu::onDestroy() {
    musicChanged_.reset();
    soundChanged_.reset();
    mainMenuClick_.reset();
}

void GameSettingMenu::Show(bool hideMainmenu) {
    UIMenu::Show();
    if (DataGateway::player) {
        // Set without notifying, so that showing the saved state does not run the toggle handlers
        // as if the player had switched.
        if (musicEnableButton) musicEnableButton->setIsOnWithoutNotify(DataGateway::player->getMusicConfig());
        if (soundEnableButton) soundEnableButton->setIsOnWithoutNotify(DataGateway::player->getSoundConfig());
    }
    if (MainMenuButton) MainMenuButton->entity().setActive(!hideMainmenu);
}

// A switch is the player's choice the moment it is flipped: it is saved then, since the menu can
// be left in ways that save nothing (its back button, the back key, closing the window).
void GameSettingMenu::OnMusicTogglePressed(bool enable) {
    AudioManager::Instance().SetMusic(enable);
    if (DataGateway::player) DataGateway::player->save();
}

void GameSettingMenu::OnSoundTogglePressed(bool enable) {
    AudioManager::Instance().SetSound(enable);
    if (DataGateway::player) DataGateway::player->save();
}

void GameSettingMenu::OnMainMenuButtonPressed() {
    GameManager::Instance().LoadMainMenu();
    // This is the class's own Hide(), not just the base one, so leaving this way also saves the
    // profile.
    Hide();
}

void GameSettingMenu::Hide() {
    UIMenu::Hide();
    engine::Log::info("hide option menu");
    if (DataGateway::army && DataGateway::player) DataGateway::player->save();
}

void GameSettingMenu::OnBackButtonPressed() {
    UiManager& ui = UiManager::Instance();
    ui.HideCurrentMenu();
    ui.ShowMenu();
}
