#pragma once

#include "core/Singleton.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/UIText.h"

// The level's name in a corner of the screen while a level is played; hidden in the main menu.
class InGameUIManager final : public Singleton<InGameUIManager> {
    ENGINE_COMPONENT(InGameUIManager, Singleton<InGameUIManager>)
public:
    engine::Ref<engine::UIText> levelname_text;
    bool inited = false;

    void Init();
    void UpdateLevelLabel(engine::Scene& scene, engine::LoadSceneMode mode);

protected:
    void onStart() override { Init(); }
    void onDestroy() override;

private:
    engine::ScopedSubscription<engine::Scene&, engine::LoadSceneMode> sceneLoaded_;
};
