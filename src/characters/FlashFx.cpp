/*
 * Ties the end of an "Active" loop to the effect's fate: the entity is destroyed or, if marked
 * reusable, stopped and hidden until Replay.
 */
#include "characters/FlashFx.h"

#include "platform/anim/SkeletonAnimation.h"
#include "platform/render/Renderer.h"

void FlashFx::onStart() { findArmature(); }

void FlashFx::findArmature() {
    // Both onStart and Replay come here, in either order; the guard keeps the second call from
    // subscribing again.
    if (armature || loopComplete_.active()) return;
    armature = entity().getComponentInChildren<engine::SkeletonAnimation>(true);
    if (engine::SkeletonAnimation* anim = armature.get())
        loopComplete_ = anim->loopComplete.listen([this](const std::string& name) { OnAnimationEvent(name); });
}

void FlashFx::OnAnimationEvent(const std::string& animationName) {
    if (animationName != "Active") return;
    if (!reusable_) {
        entity().destroy();
        return;
    }
    if (engine::SkeletonAnimation* anim = armature.get()) anim->stop();
    showPictures(false);
}

void FlashFx::Replay() {
    findArmature();
    showPictures(true);
    if (engine::SkeletonAnimation* anim = armature.get()) anim->play("Active");
}

void FlashFx::showPictures(bool shown) {
    // Once a search has found renderers it is not repeated, so any added later are not switched.
    if (pictures_.empty())
        for (engine::Renderer* r : entity().getComponentsInChildren<engine::Renderer>(true)) pictures_.emplace_back(r);
    for (const engine::Ref<engine::Renderer>& r : pictures_)
        if (engine::Renderer* renderer = r.get()) renderer->setEnabled(shown);
}
