/*
 * Waits for the child skeleton animation to complete a loop named "Active" and then destroys the
 * entity; other names are ignored, and without an animation nothing is subscribed, so the effect
 * stays.
 */
#include "characters/FlashFx.h"

#include "platform/anim/SkeletonAnimation.h"

void FlashFx::onStart() {
    armature = entity().getComponentInChildren<engine::SkeletonAnimation>(true);
    if (engine::SkeletonAnimation* anim = armature.get())
        loopCompleteSubscription_ = anim->loopComplete.subscribe([this](const std::string& name) { OnAnimationEvent(name); });
}

void FlashFx::onDestroy() {
    if (engine::SkeletonAnimation* anim = armature.get()) anim->loopComplete.unsubscribe(loopCompleteSubscription_);
}

void FlashFx::OnAnimationEvent(const std::string& animationName) {
    if (animationName == "Active") entity().destroy();
}
