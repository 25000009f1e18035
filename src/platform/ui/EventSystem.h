#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Reflect.h"

namespace engine {

class UIInputField;
class UISelectable;

// The scene's handle on the UI's pointer routing. Scenes hold one (menus look it up); the routing
// itself is done by the UI system in every world, so the static questions below are answered
// whether or not a scene has one.
class EventSystem final : public Component {
    ENGINE_COMPONENT(EventSystem, Component)
public:
    // The first active EventSystem of the world, or nullptr.
    static EventSystem* current();

    // The pointer is over a UI graphic that catches it (or a rewarded video covers the screen)
    // this frame: the game's world input leaves such presses alone.
    static bool isPointerOverUI();
    // The press being held (or released this frame) began on the UI.
    static bool pressTakenByUI();
    // The widget under the pointer, the one being pressed, and the field being typed in.
    static UISelectable* hoveredWidget();
    static UISelectable* pressedWidget();
    static UIInputField* focusedField();
};

}  // namespace engine
