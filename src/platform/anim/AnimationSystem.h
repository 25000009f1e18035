#pragma once

#include <vector>

#include "platform/anim/SkeletonAnimation.h"
#include "platform/engine/Ref.h"
#include "platform/engine/System.h"

namespace engine {

class World;

// Advances every active and enabled SkeletonAnimation in lateFrame (after routines, before the
// tweens) by the frame's scaled time, so a paused game holds its animations. Events are raised
// from here; a handler may play, stop, create or destroy animations (destruction is deferred to
// the end of the frame, and an animation made during the walk starts on the next frame).
class AnimationSystem final : public System {
public:
    explicit AnimationSystem(World& world) : world_(world) {}

    void lateFrame(float dt) override;

private:
    World& world_;
    std::vector<Ref<SkeletonAnimation>> walk_;  // this frame's snapshot, reused
};

}  // namespace engine
