#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "ui/Tutorial.h"

// A tutorial picture shown once: on its first frame (or once the saved data is ready) it unfolds
// to full width when the player has not seen it yet, or slides away at once. Its submit button
// records it as watched in the profile and slides it out for good. A card whose step the player
// does on the screen (`doneOnMoveNotice`: drag the hook onto the flag) goes by itself once it is
// done, recorded as watched as if its button had been pressed.
class tutorial_image final : public engine::Component {
    ENGINE_COMPONENT(tutorial_image, engine::Component)
public:
    Tutorial::id tutorialId = Tutorial::id::mainmenu_1;
    engine::Ref<engine::UIImage> tutorialImage;
    engine::Ref<engine::UIButton> submitButton;
    bool isWatched = false;
    // Done once the move notice shows: the hook lies on the checkpoint.
    bool doneOnMoveNotice = false;

    static void reflect(engine::Reflect<tutorial_image>& r) {
        r.field("tutorialId", &tutorial_image::tutorialId).field("doneOnMoveNotice", &tutorial_image::doneOnMoveNotice);
    }

    void InitOnStart();
    bool IsTutorialBeWatched();
    void ShowTutorial();
    void CloseTutorial();
    void SaveTutorialState();

protected:
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

private:
    engine::ScopedSubscription<> submitClick_;
    engine::ScopedSubscription<> dataReady_;
};
