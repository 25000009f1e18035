/*
 * Finds the label once, then rewrites it from the scene's name at each scene load, through a
 * subscription held until destruction.
 */
#include "ui/InGameUIManager.h"

#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"

void InGameUIManager::Init() {
    // Init is public and onStart calls it too; the flag keeps it to one subscription, and a
    // duplicate takes none.
    if (inited || isDuplicate()) return;
    inited = true;
    if (engine::Entity* label = entity().findChild("LevelLabel")) levelname_text = label->getComponent<engine::UIText>();
    if (!levelname_text) engine::Log::warning("InGameUIManager has no LevelLabel text");
    sceneLoaded_ = engine::World::current().scenes().sceneLoaded.listen(
        [this](engine::Scene& scene, engine::LoadSceneMode mode) { UpdateLevelLabel(scene, mode); });
}

void InGameUIManager::UpdateLevelLabel(engine::Scene& scene, engine::LoadSceneMode) {
    engine::UIText* label = levelname_text.get();
    if (!label) return;
    label->entity().setActive(scene.name() != "MainMenu");
    label->text = scene.name();
}

void InGameUIManager::onDestroy() {
    sceneLoaded_.reset();
}
