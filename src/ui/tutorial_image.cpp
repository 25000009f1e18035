/*
 * Unfolds the card or sends it away as soon as the player's saved data exists, and closes it from
 * its button or, for some cards, from the move notice. Both ways end in CloseTutorial, which
 * records the card before it starts the tweens. The flag isWatched joins the parts: it is read
 * from the profile at the start, set by the save and checked on each frame.
 */
#include "ui/tutorial_image.h"

#include "data/DataGateway.h"
#include "platform/tween/Tween.h"
#include "ui/UiManager.h"

namespace {
constexpr float kSlideSeconds = 0.2f;
// The local x the card ends at, not a distance: from x = -50 it travels 1050.
constexpr float kSlideAwayX = 1000.0f;
}  // namespace

void tutorial_image::onCreate() {
    if (engine::Entity* image = entity().findChild("tutorial_image")) {
        tutorialImage = image->getComponent<engine::UIImage>();
        if (engine::Entity* submit = image->findChild("submitButton")) submitButton = submit->getComponent<engine::UIButton>();
    }
    if (submitButton) submitClick_ = submitButton->onClick.listen([this] { CloseTutorial(); });
}

void tutorial_image::onStart() {
    if (DataGateway::player) {
        InitOnStart();
        return;
    }
    dataReady_ = DataGateway::DataIsReady.listen([this] { InitOnStart(); });
}

void tutorial_image::onFrame() {
    // Once the card is closed isWatched is true, so a notice that stays up does not restart the
    // tweens on every frame.
    if (!doneOnMoveNotice || isWatched || !UiManager::hasInstance()) return;
    const engine::Entity* notice = UiManager::Instance().moveNotification.get();
    if (notice && notice->activeInHierarchy()) CloseTutorial();
}

void tutorial_image::onDestroy() {
    submitClick_.reset();
    dataReady_.reset();
}

void tutorial_image::InitOnStart() {
    if (IsTutorialBeWatched())
        CloseTutorial();
    else
        ShowTutorial();
}

bool tutorial_image::IsTutorialBeWatched() {
    // Without a player the lookup is skipped and the card counts as not yet watched.
    isWatched = DataGateway::player && DataGateway::player->CheckIsTutWatched(tutorialId);
    return isWatched;
}

// Interface tweens: a tutorial unfolds and slides away also while the game is paused.
void tutorial_image::ShowTutorial() {
    engine::Ref<engine::Entity> self(entity());
    const engine::Vec3 s = entity().localScale();
    engine::Tween::scaleTo(self, {1.0f, s.y, s.z}, kSlideSeconds).setIgnoreTimeScale();
}

void tutorial_image::CloseTutorial() {
    // A card found watched at the start comes here too and is not added to the profile again.
    if (!isWatched) SaveTutorialState();
    // A card on its way out takes no second press (nor the back key meant for what is below).
    if (submitButton) submitButton->interactable = false;
    engine::Ref<engine::Entity> self(entity());
    const engine::Vec3 p = entity().localPosition();
    const engine::Vec3 s = entity().localScale();
    engine::Tween::moveLocalTo(self, {kSlideAwayX, p.y, p.z}, kSlideSeconds).setIgnoreTimeScale();
    engine::Tween::scaleTo(self, {0.0f, s.y, s.z}, kSlideSeconds).setEase("inCubic").setIgnoreTimeScale();
}

void tutorial_image::SaveTutorialState() {
    if (DataGateway::player) DataGateway::player->AddWatchedTut(tutorialId);
    isWatched = true;
}
