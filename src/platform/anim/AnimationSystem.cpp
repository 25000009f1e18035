#include "platform/anim/AnimationSystem.h"

#include "platform/engine/World.h"

namespace engine {

void AnimationSystem::lateFrame(float dt) {
    walk_.clear();
    for (SkeletonAnimation* animation : world_.findObjectsOfType<SkeletonAnimation>()) walk_.emplace_back(animation);
    for (const Ref<SkeletonAnimation>& ref : walk_) {
        // A handler earlier in the walk may have deactivated this one.
        if (SkeletonAnimation* animation = ref.get(); animation && animation->isActiveAndEnabled())
            animation->advance(dt);
    }
    walk_.clear();
}

}  // namespace engine
