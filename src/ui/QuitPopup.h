#pragma once

#include "platform/engine/Reflect.h"
#include "ui/UIMenu.h"

// "Quit?": what the back key asks in the main menu. Yes ends the game; no (or the back key
// again) closes the question. Its two buttons send Confirm and Cancel (template).
class QuitPopup final : public UIMenu {
    ENGINE_COMPONENT(QuitPopup, UIMenu)
public:
    static void reflect(engine::Reflect<QuitPopup>& r) {
        r.message("Confirm", &QuitPopup::Confirm).message("Cancel", &QuitPopup::Cancel);
    }

    void Confirm();
    void Cancel();
};
