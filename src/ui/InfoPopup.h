#pragma once

#include <string>

#include "platform/engine/Entity.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"
#include "platform/ui/UIText.h"

// The message popup: a line for the player (a refusal such as not enough gold, a level that is
// not ready). It pops in with a little bounce each time it opens; its close button (in the
// template) sends Hide.
class InfoPopup final : public engine::Component {
    ENGINE_COMPONENT(InfoPopup, engine::Component)
public:
    engine::Ref<engine::UIText> contentBox;
    // The same text under the name the shop and end-of-level code read it by.
    engine::Ref<engine::UIText>& message = contentBox;

    static void reflect(engine::Reflect<InfoPopup>& r) {
        r.field("contentBox", &InfoPopup::contentBox).message("Hide", &InfoPopup::Hide);
    }

    void showMessage(const std::string& msg);
    void Hide();

protected:
    void onEnable() override;
    void onDisable() override;
};
