#pragma once

#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"
#include "ui/QuitPopup.h"

// What the back key (Escape, the Android back key) does when no popup on the screen took it (an
// open popup's close or back button answers it first, see engine::UIBackKey): it closes the
// army popup; in a level being played it opens the pause menu; in the main menu it asks
// "Quit?". The end-of-level screens answer it with their own buttons ("No thanks" on the video
// offer, "Home" on the victory and defeat menu), so it never pauses a level that has ended.
class BackKeyHandler final : public engine::Component {
    ENGINE_COMPONENT(BackKeyHandler, engine::Component)
public:
    engine::Ref<QuitPopup> quitPopup;

    static void reflect(engine::Reflect<BackKeyHandler>& r) { r.field("quitPopup", &BackKeyHandler::quitPopup); }

    void OnBackPressed();

    // A scene whose back key means something of its own (a test-play, where it goes back to the
    // editor) claims it for as long as `owner` is there and active; the game's handling (the
    // pause menu, the quit popup) leaves the key to it meanwhile.
    static void leaveBackTo(engine::Component& owner);

protected:
    void onFrame() override;
};
