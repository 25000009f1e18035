#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Reflect.h"

namespace engine {

// Marks the button that the back key (Escape, the Android back key) presses: a popup's close
// button, a menu's back or resume button. When the back key goes down, the UI clicks the topmost
// such button on the screen (the last one drawn) that is active and interactable, and the key is
// then handled (Input::consumeBack). With none on the screen the key is left to the game.
class UIBackKey final : public Component {
    ENGINE_COMPONENT(UIBackKey, Component)
};

}  // namespace engine
