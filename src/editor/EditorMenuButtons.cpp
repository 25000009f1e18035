#include "editor/EditorMenuButtons.h"

#include "editor/EditorSession.h"
#include "editor/LevelEditorScreen.h"

void EditorMenuButtons::reflect(engine::Reflect<EditorMenuButtons>& r) {
    r.message("OnEditorPressed", &EditorMenuButtons::OnEditorPressed)
        .message("OnMyLevelsPressed", &EditorMenuButtons::OnMyLevelsPressed);
}

// The editor opens on the level last edited in this run, or on a new one.
void EditorMenuButtons::OnEditorPressed() {
    if (!EditorSession::active()) EditorSession::start();
    LevelEditorScreen::openEditor();
}

void EditorMenuButtons::OnMyLevelsPressed() { LevelEditorScreen::openMyLevels(); }
