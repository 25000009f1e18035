#include "ui/EndgameMenu.h"

#include <utility>

#include "core/Global.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "level/PhaseManager.h"
#include "platform/render/Screen.h"
#include "platform/tween/Tween.h"

namespace {

// The template may dress each outcome with its own decorations under these two children.
void showOutcomeArt(engine::Entity& menu, bool victory) {
    if (engine::Entity* art = menu.findChild("Victory")) art->setActive(victory);
    if (engine::Entity* art = menu.findChild("Defeat")) art->setActive(!victory);
}

// Gives null when the child or its component is missing, so a template can leave optional parts
// out.
template <class T>
T* childComponent(engine::Entity& root, const char* path) {
    engine::Entity* child = root.findChild(path);
    return child ? child->getComponent<T>() : nullptr;
}

}  // namespace

void EndgameMenu::reflect(engine::Reflect<EndgameMenu>& r) {
    r.field("headerLabel", &EndgameMenu::headerLabel)
        .field("nextButton", &EndgameMenu::nextButton)
        .field("replayButton", &EndgameMenu::replayButton)
        .message("OnNextButtonPressed", &EndgameMenu::OnNextButtonPressed)
        .message("OnRestartButtonPressed", &EndgameMenu::OnRestartButtonPressed)
        .message("OnMainMenuButtonPressed", &EndgameMenu::OnMainMenuButtonPressed);
}

void EndgameMenu::Show(bool victory, bool doubleRewards) {
    textReward = entity().findChild("Gift");
    mainMessage = childComponent<engine::UIText>(entity(), "Desc");
    if (victory) {
        rewardAmount = Global::GetRewardGoldAtLevel(GameManager::Instance().rewardLevelIndex(), false);
        if (doubleRewards) rewardAmount *= 2;
        // Paid once in all: what the offer paid as it opened is not paid again.
        const int due = rewardAmount - std::exchange(paidInAdvance_, 0);
        if (due > 0) Global::AdjustGold(due);
        ShowVictory();
    } else {
        ShowDefeat();
    }
    UIMenu::Show();
}

void EndgameMenu::PayVictoryReward() {
    if (paidInAdvance_ > 0) return;
    paidInAdvance_ = Global::GetRewardGoldAtLevel(GameManager::Instance().rewardLevelIndex(), false);
    Global::AdjustGold(paidInAdvance_);
}

void EndgameMenu::ShowVictory() {
    showOutcomeArt(entity(), true);
    if (headerLabel) headerLabel->text = "VICTORY!!";
    if (mainMessage) mainMessage->text = "Congratulation!!!";
    if (nextButton) nextButton->setActive(true);
    if (replayButton) replayButton->setActive(false);
    if (textReward) {
        textReward->setActive(true);
        amountText = childComponent<engine::UIText>(*textReward, "amount");
        UpdateRewardDisplay();
    }
}

// A battle lost asks for a stronger army; an army lost on the way to the traps would be no
// stronger for upgrades: the crossing wants timing (let go of the rope's hold, wait, send again).
void EndgameMenu::ShowDefeat() {
    showOutcomeArt(entity(), false);
    if (headerLabel) headerLabel->text = "DEFEATED!!";
    if (mainMessage) mainMessage->text = lostOnTheWay() ? kLostOnTheWay : kLostBattle;
    if (nextButton) nextButton->setActive(false);
    if (replayButton) replayButton->setActive(true);
    if (textReward) textReward->setActive(false);
}

bool EndgameMenu::lostOnTheWay() {
    const LevelManager* level = GameManager::Instance().currentLevelManager.get();
    const PhaseManager* phase = level ? level->currentPhaseManager.get() : nullptr;
    return phase && phase->phaseType == Global::phaseType::PUZZLE;
}

void EndgameMenu::UpdateRewardDisplay() {
    // Without an amount label nothing is shown, though the gold is already paid.
    if (!amountText) return;
    amountText->text = std::to_string(rewardAmount);
    engine::Ref<engine::Entity> amount(&amountText->entity());
    // A punch still running would leave the scale off 1, and the new one would start from there;
    // hence the cancel and the reset first.
    engine::Tween::cancel(amount);
    amount->setLocalScale({1, 1, 1});
    engine::Tween::punchScale(amount, {1.0f, 1.0f, 0.0f}, 0.8f).setIgnoreTimeScale();
}

void EndgameMenu::OnNextButtonPressed() {
    // The level after the one won (the player's next level, unless a level won before was
    // replayed); the scene load hides the menu.
    GameManager::Instance().LoadNextLevel();
}

void EndgameMenu::OnRestartButtonPressed() {
    UIMenu::Hide();
    GameManager::Instance().ReplayCurrentScene();
}

void EndgameMenu::OnMainMenuButtonPressed() {
    UIMenu::Hide();
    GameManager::Instance().LoadMainMenu();
}

void EndgameMenu::SetButtonsAppearance(bool state) {
    if (engine::Entity* buttons = entity().findChild("buttons")) buttons->setActive(state);
}

void EndgameMenu::onEnable() {
    engine::Entity& self = entity();
    const engine::Vec3 at = self.localPosition();
    // The resting height is taken while originY is still 0 and then kept, since the next line
    // moves the menu away from it.
    if (originY == 0.0f) originY = at.y;
    // On a screen 1080 high the slide starts at y = -1080.
    self.setLocalPosition({at.x, -static_cast<float>(engine::Screen::height()), at.z});
    engine::Tween::moveLocalTo(engine::Ref<engine::Entity>(&self), {at.x, originY, at.z}, 0.5f)
        .setEase("inExpo")
        .setDelay(0.1f)
        .setIgnoreTimeScale();
}
