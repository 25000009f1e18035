#pragma once

#include <string>
#include <vector>

#include "platform/engine/Entity.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"

namespace engine {
class Renderer;
class SkeletonAnimation;
}  // namespace engine

// A one-shot effect: plays its "Active" animation and removes its entity when a loop of it ends.
class FlashFx final : public engine::Component {
    ENGINE_COMPONENT(FlashFx, engine::Component)
public:
    engine::Ref<engine::SkeletonAnimation> armature;

    static void reflect(engine::Reflect<FlashFx>&) {}

    void OnAnimationEvent(const std::string& animationName);

    // Kept for another flash instead of removed: when a loop of "Active" ends, the effect hides
    // (its pictures are switched off) and waits for Replay(). An effect shown on every blow of a
    // battle costs a few switches a blow this way, where a new one is a whole tree built from its
    // template. Switching components on and off changes no tree, so nothing is filed again.
    void KeepForReuse() { reusable_ = true; }
    // Shows the effect again from the start of "Active".
    void Replay();

protected:
    void onStart() override;

private:
    void findArmature();
    void showPictures(bool shown);

    bool reusable_ = false;
    std::vector<engine::Ref<engine::Renderer>> pictures_;  // of a reusable effect, found once
    engine::ScopedSubscription<const std::string&> loopComplete_;
};
