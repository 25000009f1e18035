/*
 * Writes the game manager's current scene index into a child label once, when the component
 * starts.
 */
#include "ui/VictoryGameMenu.h"

#include <string>

#include "level/GameManager.h"

void VictoryGameMenu::onStart() {
    engine::Entity* label = entity().findChild("LevelIndexLabel");
    currentLevel = label ? label->getComponent<engine::UIText>() : nullptr;
    if (currentLevel) currentLevel->text = std::to_string(GameManager::Instance().currentSceneIndex);
}
