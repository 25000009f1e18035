#include "ui/IngameMenu.h"

#include "audio/AudioManager.h"
#include "level/GameManager.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "ui/UiManager.h"

namespace {
constexpr const char* kMainMenu = "MainMenu";
}

void IngameMenu::reflect(engine::Reflect<IngameMenu>& r) {
    r.field("showOptionMenuButton", &IngameMenu::showOptionMenuButton)
        .field("levelname_text", &IngameMenu::levelname_text)
        .field("pauseMenu", &IngameMenu::pauseMenu)
        .field("levelControls", &IngameMenu::levelControls)
        .message("OpenPauseMenu", &IngameMenu::OpenPauseMenu)
        .message("ResumeGame", &IngameMenu::ResumeGame)
        .message("RestartLevel", &IngameMenu::RestartLevel)
        .message("BackToMainMenu", &IngameMenu::BackToMainMenu);
}

void IngameMenu::onCreate() {
    if (!engine::World::exists()) return;
    sceneLoaded_ = engine::World::current().scenes().sceneLoaded.listen(
        [this](engine::Scene&, engine::LoadSceneMode) { closePauseMenu(); });
}

void IngameMenu::onDestroy() {
    optionClick_.reset();
    sceneLoaded_.reset();
}

void IngameMenu::Show(const std::string& levelName) {
    UIMenu::Show();
    InitData();
    levelName_ = levelName;
    const bool inLevel = levelName != kMainMenu;
    if (levelname_text) {
        levelname_text->text = levelName;
        levelname_text->entity().setActive(inLevel);
    }
    showLevelControls();
}

bool IngameMenu::levelOver() const {
    const UiManager& ui = UiManager::Instance();
    const auto shown = [](const engine::Component* c) { return c && c->entity().activeInHierarchy(); };
    return shown(ui.endgameMenu.get()) || shown(ui.adsPopup.get());
}

// The pause button and the battle speed belong to a level being played: not to the main menu,
// nor to the end of a level, whose screens ask for the player's choice.
void IngameMenu::showLevelControls() {
    const bool show = levelName_ != kMainMenu && !levelOver();
    if (levelControls && levelControls->activeSelf() != show) levelControls->setActive(show);
}

void IngameMenu::onFrame() { showLevelControls(); }

void IngameMenu::InitData() {
    if (inited) return;
    inited = true;
    if (showOptionMenuButton)
        optionClick_ = showOptionMenuButton->onClick.listen([this] { showOptionMenuButtonPressed(); });
    // The template may name its label; otherwise the first text of the menu is the label.
    if (!levelname_text) levelname_text = entity().getComponentInChildren<engine::UIText>(true);
}

void IngameMenu::showOptionMenuButtonPressed() { UiManager::Instance().ShowOptionMenu(); }

bool IngameMenu::isPaused() const { return pauseMenu && pauseMenu->activeSelf(); }

void IngameMenu::OpenPauseMenu() {
    if (!pauseMenu || isPaused() || levelName_ == kMainMenu || levelOver()) return;
    // A pause the player cannot see would stop the game with nothing on screen to resume it.
    if (!entity().activeInHierarchy()) return;
    pauseMenu->setActive(true);
    GameManager::Instance().SetGamePaused(true);
    AudioManager::Instance().playUiSound("popup");
}

void IngameMenu::ResumeGame() { closePauseMenu(); }

void IngameMenu::RestartLevel() {
    closePauseMenu();
    // The scene being played: a level picked in the level select restarts as itself, not as the
    // player's furthest level.
    GameManager::Instance().ReplayCurrentScene();
}

void IngameMenu::BackToMainMenu() {
    closePauseMenu();
    UiManager::Instance().HomeButtonPressed();
}

void IngameMenu::closePauseMenu() {
    if (!isPaused()) return;
    pauseMenu->setActive(false);
    GameManager::Instance().SetGamePaused(false);
}
