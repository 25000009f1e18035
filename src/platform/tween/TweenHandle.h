#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/tween/Easing.h"
#include "platform/tween/TweenState.h"

namespace engine {

// What Tween's functions hand back: configures the tween it names, in a chain
// (Tween::scaleTo(e, {2, 2}, 0.5f).setEase("outBack").setDelay(0.2f)). It does not keep the tween
// alive: once the tween has completed or been cancelled every call is a no-op and isRunning() is
// false. An empty handle (no tween system, no entity) behaves the same way.
class TweenHandle final {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<TweenState> state) : state_(std::move(state)) {}

    // An unknown name is a warning and linear.
    TweenHandle& setEase(std::string_view name);
    TweenHandle& setEase(Ease ease);
    // Holds the tween this long before it starts and reads its "from" value. Only before it has
    // started (in the same call chain that made it); later it is a warning and ignored.
    TweenHandle& setDelay(float seconds);
    // Called once when the tween reaches its end; not when it is cancelled or its entity dies.
    TweenHandle& setOnComplete(std::function<void()> handler);
    // Runs on real time, so it keeps going while the game is paused (UI tweens).
    TweenHandle& setIgnoreTimeScale(bool ignore = true);
    // Ties a value tween to an entity: Tween::cancel(entity) stops it, and it ends quietly once
    // the entity is destroyed (so its callback never reaches a dead entity).
    TweenHandle& setOwner(Ref<Entity> owner);

    // Stops it where it is, without onComplete.
    void cancel();
    // Waiting for its delay or running.
    bool isRunning() const;

private:
    std::shared_ptr<TweenState> live() const;

    std::weak_ptr<TweenState> state_;
};

}  // namespace engine
