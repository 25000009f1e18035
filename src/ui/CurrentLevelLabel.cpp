/*
 * Rewrites the label every frame from the game manager's scene index, once that manager is
 * initialized.
 */
#include "ui/CurrentLevelLabel.h"

#include <algorithm>

#include "level/GameManager.h"

void CurrentLevelLabel::onFrame() {
    auto* label = entity().getComponent<engine::UIText>();
    if (!label || !GameManager::hasInstance() || !GameManager::Instance().initialized()) return;
    const GameManager& gm = GameManager::Instance();
    const int index = gm.currentSceneIndex;
    const bool inBuild =
        std::find(gm.levelList.begin(), gm.levelList.end(), "Level " + std::to_string(index)) != gm.levelList.end();
    std::string text = allDone;
    if (inBuild) {
        text = format;
        // Only the first {0} is replaced, so index 3 gives "Next: Level 3"; a format without it is
        // shown unchanged.
        if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(index));
    }
    label->text = text;
}
