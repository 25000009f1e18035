#pragma once

#include <cstdint>
#include <functional>

#include "platform/engine/Entity.h"
#include "platform/engine/Ref.h"
#include "platform/tween/Easing.h"

namespace engine {

// One scheduled tween: owned by the TweenSystem, watched (never owned) by its handles.
struct TweenState {
    // Writes the tweened value for an eased progress (exactly 1 at the end).
    using Applier = std::function<void(float eased)>;
    // Reads the "from" value when the tween actually starts (after its delay) and returns the
    // writer that goes from there, so chained tweens compose.
    using Starter = std::function<Applier()>;

    enum class Phase { Waiting, Running, Done };

    Ref<Entity> owner;   // the entity tweened (or the value tween's owner); may be empty
    bool owned = false;  // has an owner: ends quietly once it is destroyed, cancel(entity) reaches it
    Starter start;
    Applier apply;
    double duration = 0.0;
    double delayLeft = 0.0;
    double elapsed = 0.0;
    Ease ease = Ease::Linear;
    bool ignoreTimeScale = false;
    std::function<void()> onComplete;
    Phase phase = Phase::Waiting;

    bool done() const { return phase == Phase::Done; }
    // An owned tween whose entity is gone.
    bool orphaned() const { return owned && owner.empty(); }
};

}  // namespace engine
