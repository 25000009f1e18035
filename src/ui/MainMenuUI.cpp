/*
 * Turns the main menu's button messages into calls on the game manager, the UI manager and the
 * level select. The handlers keep no state of their own; the one shared value is the static cheats
 * flag, which onCreate reads to decide whether the test controls stay in the menu.
 */
#include "ui/MainMenuUI.h"

#include <charconv>
#include <string>

#include "core/Global.h"
#include "data/DataGateway.h"
#include "level/GameManager.h"
#include "platform/ui/UIInputField.h"
#include "ui/LevelSelectMenu.h"
#include "ui/UiManager.h"
#include "ui/mainmenu_buttons.h"

namespace {
// Applied again on each press of the test button, whereas the test level is a fixed value to set.
constexpr int kTestGold = 1000;
constexpr int kTestLevel = 50;
}  // namespace

void MainMenuUI::reflect(engine::Reflect<MainMenuUI>& r) {
    r.message("OnStartGamePressed", &MainMenuUI::OnStartGamePressed)
        .message("OnSwordmanPressed", &MainMenuUI::OnSwordmanPressed)
        .message("OnArcherPressed", &MainMenuUI::OnArcherPressed)
        .message("OnOptionMenuPressed", &MainMenuUI::OnOptionMenuPressed)
        .message("OnLevelSelectPressed", &MainMenuUI::OnLevelSelectPressed)
        .message("MoveToLevel", &MainMenuUI::MoveToLevel)
        .message("OnTestButtonPressed", &MainMenuUI::OnTestButtonPressed);
}

void MainMenuUI::onCreate() {
    // The flag is read here once per menu, so changing it later does not bring removed controls
    // back.
    if (cheatsEnabled_) return;
    if (auto* buttons = entity().getComponent<mainmenu_buttons>()) {
        if (engine::Entity* test = buttons->testButton.get()) test->destroy();
        // Cleared along with the entity, so that mainmenu_buttons keeps no reference to a
        // destroyed object.
        buttons->testButton.reset();
        if (engine::Entity* field = buttons->levelField.get()) field->destroy();
        buttons->levelField.reset();
    }
}

void MainMenuUI::OnStartGamePressed() { GameManager::Instance().LoadCurrentLevel(); }

void MainMenuUI::OnSwordmanPressed() { UiManager::Instance().showArmyPopup(true); }

void MainMenuUI::OnArcherPressed() {}

void MainMenuUI::OnOptionMenuPressed() { UiManager::Instance().ShowOptionMenu(); }

void MainMenuUI::OnLevelSelectPressed() {
    if (auto* levels = entity().getComponentInChildren<LevelSelectMenu>(true)) levels->Open();
}

void MainMenuUI::MoveToLevel() {
    const auto* field = entity().getComponentInChildren<engine::UIInputField>(true);
    if (!field || field->text.empty()) return;
    const std::string& text = field->text;
    int level = 0;
    // from_chars skips no leading space and takes no plus sign, so " 12" and "+12" are refused as
    // well, while "12" is read to its end and passes 12 on.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
    // Only a whole number, all of the text: "3a", "2.5" or a number beyond int do nothing.
    if (error != std::errc() || end != text.data() + text.size()) return;
    GameManager::Instance().LoadSceneByIndex(level);
}

void MainMenuUI::OnTestButtonPressed() {
    Global::AdjustGold(kTestGold);
    // The level needs a loaded player profile; without one, only the gold call is made.
    if (DataGateway::player) DataGateway::player->setLevel(kTestLevel);
}
