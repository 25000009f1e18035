#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/System.h"
#include "platform/tween/TweenHandle.h"
#include "platform/tween/TweenState.h"

namespace engine {

// Advances every tween in lateFrame, after the animations: on scaled time, or on real time for
// tweens that ignore the time scale. Each frame, in this order:
//   1. tweens already running advance, in the order they started;
//   2. tweens whose delay ends this frame start (earliest end first): they read their "from"
//      value now, after step 1, so a tween delayed by exactly the length of another one starts
//      from where that one ended, and they advance by the part of the frame after their delay;
//   3. finished and cancelled tweens leave the list; then the onComplete handlers run.
// Several tweens on one property all keep running and write in the order they started, so the
// latest started wins while it runs; when it ends, an older one still running writes again.
// A tween that reaches its duration writes exactly its end value. A tween of an entity that has
// been destroyed ends quietly (no onComplete).
class TweenSystem final : public System {
public:
    // The current world's tween system, or nullptr with an error line.
    static TweenSystem* find();

    TweenHandle add(std::shared_ptr<TweenState> state);
    // Cancels every tween owned by this entity; its values stay where they are.
    void cancelAll(const Entity& entity);
    bool isTweening(const Entity& entity) const;
    // Tweens waiting or running.
    std::size_t count() const;

    void lateFrame(float dt) override;

private:
    using Completions = std::vector<std::function<void()>>;

    void advanceRunning(float scaledDt, float unscaledDt, Completions& completed);
    void startDue(float scaledDt, float unscaledDt, Completions& completed);
    static void advance(TweenState& tween, double seconds, Completions& completed);
    void removeDone();
    template <class F>
    void forEachTween(F&& visit) const;

    std::vector<std::shared_ptr<TweenState>> running_;  // in start order: later ones write last
    std::vector<std::shared_ptr<TweenState>> waiting_;  // in creation order
    std::vector<std::shared_ptr<TweenState>> added_;    // made while the list was being walked
    bool walking_ = false;
};

}  // namespace engine
