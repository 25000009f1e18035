#pragma once

#include <string>

#include "engine/Entity.h"
#include "engine/Reflect.h"
#include "engine/Ref.h"
#include "ui/UIText.h"

// The message popup: shows a line of text to the player (refusals such as not enough gold).
class InfoPopup final : public engine::Component {
    ENGINE_COMPONENT(InfoPopup, engine::Component)
public:
    engine::Ref<engine::UIText> message;

    static void reflect(engine::Reflect<InfoPopup>& r) { r.field("message", &InfoPopup::message); }

    // Shows the popup with the text; its close button (in the template) hides it again.
    void showMessage(const std::string& msg);
    void Hide();
};
