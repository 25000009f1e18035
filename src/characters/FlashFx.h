#pragma once

#include <string>

#include "platform/engine/Entity.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"

namespace engine {
class SkeletonAnimation;
}

// A one-shot effect: plays its "Active" animation and removes its entity when a loop of it ends.
class FlashFx final : public engine::Component {
    ENGINE_COMPONENT(FlashFx, engine::Component)
public:
    engine::Ref<engine::SkeletonAnimation> armature;

    static void reflect(engine::Reflect<FlashFx>&) {}

    void OnAnimationEvent(const std::string& animationName);

protected:
    void onStart() override;
    void onDestroy() override;

private:
    engine::Subscription loopCompleteSubscription_;
};
