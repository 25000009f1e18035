#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Reflect.h"

// The main menu's way into the level editor and the player's own levels: answers the "Editor"
// and "My levels" buttons of the menu panel.
class EditorMenuButtons final : public engine::Component {
    ENGINE_COMPONENT(EditorMenuButtons, engine::Component)
public:
    static void reflect(engine::Reflect<EditorMenuButtons>& r);

    void OnEditorPressed();
    void OnMyLevelsPressed();
};
