#include "ui/UiManager.h"

#include "audio/AudioManager.h"
#include "core/Global.h"
#include "data/DataGateway.h"
#include "level/GameManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "platform/tween/Tween.h"

namespace {
constexpr const char* kMainMenu = "MainMenu";
}

void UiManager::reflect(engine::Reflect<UiManager>& r) {
    r.field("ingameMenu", &UiManager::ingameMenu)
        .field("optionMenu", &UiManager::optionMenu)
        .message("HomeButtonPressed", &UiManager::HomeButtonPressed)
        .message("NextButtonPressed", &UiManager::NextButtonPressed)
        .message("ReplayButtonPressed", &UiManager::ReplayButtonPressed);
}

template <class T>
engine::Ref<T> UiManager::childComponent(const char* path) {
    engine::Entity* child = entity().findChild(path);
    T* component = child ? child->getComponent<T>() : nullptr;
    // A failed lookup is logged and gives an empty reference, which is why the methods below test
    // a screen before using it.
    if (!component) engine::Log::error(std::string("The interface has no ") + T::staticType().name + " at \"" + path + "\"");
    return component;
}

void UiManager::onCreate() {
    if (!registerSingleton()) return;
    endgameMenu = childComponent<EndgameMenu>("EngameMenu");
    ratePopup = childComponent<RatePopup>("RatePopup");
    goldDisplay = childComponent<engine::UIText>("GoldDisplay/Text");
    armyPopup = childComponent<ArmyPopupHandler>("ArmyPopup");
    infoPopup = childComponent<InfoPopup>("InfoPopup");
    transition = entity().findChild("Transition");
    if (transition) transition->setLocalScale({0, 0, 0});
    adsPopup = childComponent<AdsPopup>("AdsPopup");
    if (adsPopup) adsPopup->endgamePopup = endgameMenu;
    moveNotification = entity().findChild("MoveNotice");

    goldChanged_ = Global::OnGoldChange.listen([this] { Global_OnGoldChange(); });
    dataReady_ = DataGateway::DataIsReady.listen([this] { Global_OnGoldChange(); });
    progressNotSaved_ = DataGateway::ProgressNotSaved.listen([this] { showInfoPopup(DataGateway::kProgressNotSaved); });
    if (armyPopup) armyPopup->Hide();
    sceneLoaded_ = engine::World::current().scenes().sceneLoaded.listen(
        [this](engine::Scene& scene, engine::LoadSceneMode mode) { OnSceneChange(scene, mode); });
}

void UiManager::onDestroy() {
    goldChanged_.reset();
    dataReady_.reset();
    progressNotSaved_.reset();
    sceneLoaded_.reset();
}

void UiManager::ShowInGameMenu() {
    if (!ingameMenu) return;
    HideCurrentMenu();
    ingameMenu->Show(currentSceneName);
    currentMenu = ingameMenu.get();
}

void UiManager::ShowMenu() { ShowInGameMenu(); }

void UiManager::ShowOptionMenu() {
    if (!optionMenu) return;
    // The menu underneath is left open. Only the option menu becomes current, so HideCurrentMenu
    // closes that one alone.
    optionMenu->Show(currentSceneName == kMainMenu);
    currentMenu = optionMenu.get();
}

void UiManager::HideCurrentMenu() {
    if (!currentMenu) return;
    currentMenu->Hide();
    // Emptied so that a second call does nothing.
    currentMenu.reset();
}

// The in-game menu is the level's own layer under every end screen (its controls step aside
// while an end screen shows): the end of a level hides whatever screen is current except it, so
// a revive that reopens the level finds its pause button and battle speed where they were.
void UiManager::ShowEndgameMenu(bool isWinning) {
    if (currentMenu && currentMenu.get() == ingameMenu.get())
        currentMenu.reset();
    else
        HideCurrentMenu();
    if (adsPopup) {
        if (isWinning)
            adsPopup->showWinAds();
        else
            adsPopup->showLoseAds();
    }
    currentMenu = endgameMenu.get();
}

void UiManager::ResumeLevelAfterRevive() {
    if (currentMenu && currentMenu.get() == endgameMenu.get()) currentMenu.reset();
    if (endgameMenu) endgameMenu->UIMenu::Hide();
    if (!ingameMenu) return;
    // Shown again (without its popup sound) should anything have hidden it meanwhile.
    if (!ingameMenu->entity().activeInHierarchy()) ingameMenu->entity().setActive(true);
    currentMenu = ingameMenu.get();
}

void UiManager::showArmyPopup(bool state) {
    if (!armyPopup) return;
    if (state)
        armyPopup->Show();
    else
        armyPopup->Hide();
}

void UiManager::ShowRatePopup() {
    if (ratePopup) ratePopup->Show();
}

void UiManager::setMoveNotification(bool state) {
    if (!moveNotification) return;
    moveNotification->setActive(state);
    // A shown notice is the current menu, so the next HideCurrentMenu closes it. Switching it off
    // leaves currentMenu as it is, which does no harm because UIMenu::Hide skips an entity that is
    // already inactive.
    if (state) currentMenu = moveNotification->getComponent<UIMenu>();
}

void UiManager::showInfoPopup(const std::string& msg) {
    if (infoPopup) infoPopup->showMessage(msg);
}

// The overlay grows and turns half a circle, then shrinks away turning back. Interface tweens run
// on real time, so the transition plays whatever the game's time scale.
void UiManager::TransitionIn(float time) {
    if (!transition) return;
    transition->setLocalScale({0.3f, 0.3f, 0.0f});
    engine::Tween::scaleTo(transition, {1, 1, 0}, 0.5f).setIgnoreTimeScale();
    engine::Tween::rotateTo(transition, 180.0f, 0.5f).setIgnoreTimeScale();
    // The delay equals the length of the growth, so the way back starts as the growth ends. With a
    // time of 0.4 the whole transition lasts 0.9 seconds.
    engine::Tween::scaleTo(transition, {0, 0, 0}, time).setEase("inBack").setDelay(0.5f).setIgnoreTimeScale();
    engine::Tween::rotateTo(transition, 0.0f, time).setDelay(0.5f).setIgnoreTimeScale();
}

void UiManager::HomeButtonPressed() {
    HideCurrentMenu();
    GameManager::Instance().LoadMainMenu();
}

void UiManager::NextButtonPressed() {
    HideCurrentMenu();
    GameManager::Instance().LoadNextLevel();
}

// The level just played, won or lost, wherever it was opened from (not the player's furthest).
void UiManager::ReplayButtonPressed() {
    HideCurrentMenu();
    GameManager::Instance().ReplayCurrentScene();
}

void UiManager::Global_OnGoldChange() {
    if (!goldDisplay || !DataGateway::player) return;
    engine::Ref<engine::Entity> display(&goldDisplay->entity());
    // A change during the previous punch restarts it from rest, so punches never build up.
    engine::Tween::cancel(display);
    // Cancelling can leave the display at a scale in mid-punch, so it is put back to 1 before the
    // new punch starts.
    display->setLocalScale({1, 1, 1});
    engine::Tween::punchScale(display, {0.5f, 0.5f, 0.0f}, 1.0f).setIgnoreTimeScale();
    AudioManager::Instance().playUiSound("coin");
    goldDisplay->text = std::to_string(DataGateway::player->GetGold());
}

void UiManager::OnSceneChange(engine::Scene& scene, engine::LoadSceneMode) {
    // The name is stored first because ShowInGameMenu passes it on to the menu it opens.
    currentSceneName = scene.name();
    ShowInGameMenu();
}
