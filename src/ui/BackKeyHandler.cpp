#include "ui/BackKeyHandler.h"

#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "platform/input/Input.h"
#include "ui/UiManager.h"

namespace {
bool shown(const engine::Component* c) { return c && c->entity().activeInHierarchy(); }

engine::Ref<engine::Component>& claimedBy() {
    static engine::Ref<engine::Component> owner;
    return owner;
}
}  // namespace

void BackKeyHandler::leaveBackTo(engine::Component& owner) { claimedBy() = engine::Ref<engine::Component>(owner); }

void BackKeyHandler::onFrame() {
    if (!engine::Input::backPressed()) return;
    if (const engine::Component* owner = claimedBy().get(); owner && owner->enabled() && shown(owner)) return;
    engine::Input::consumeBack();
    OnBackPressed();
}

void BackKeyHandler::OnBackPressed() {
    UiManager& ui = UiManager::Instance();
    if (shown(ui.armyPopup.get())) {
        ui.showArmyPopup(false);
        return;
    }
    if (shown(ui.endgameMenu.get()) || shown(ui.adsPopup.get())) return;
    LevelManager* level = GameManager::hasInstance() ? GameManager::Instance().currentLevelManager.get() : nullptr;
    if (level) {
        if (level->victory || !ui.ingameMenu) return;
        // The pause menu lives in the in-game menu: should that have been hidden, it comes back
        // first, so that the pause is never opened where the player cannot see it.
        if (!ui.ingameMenu->entity().activeInHierarchy()) ui.ShowInGameMenu();
        ui.ingameMenu->OpenPauseMenu();
        return;
    }
    if (quitPopup && !shown(quitPopup.get())) quitPopup->Show();
}
