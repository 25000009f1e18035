/*
 * Edits a scheduled tween through a weak reference. Every setter first asks live() for the state
 * and does nothing when the tween is gone or done, then returns the handle so calls can be
 * chained.
 */
#include "platform/tween/TweenHandle.h"

#include "platform/engine/Log.h"

namespace engine {

// The returned shared_ptr keeps the state alive while the caller uses it, even if its owner lets
// go meanwhile.
std::shared_ptr<TweenState> TweenHandle::live() const {
    std::shared_ptr<TweenState> state = state_.lock();
    return state && !state->done() ? state : nullptr;
}

TweenHandle& TweenHandle::setEase(std::string_view name) { return setEase(Easing::byName(name)); }

TweenHandle& TweenHandle::setEase(Ease ease) {
    if (auto state = live()) state->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::setDelay(float seconds) {
    auto state = live();
    if (!state) return *this;
    if (state->phase != TweenState::Phase::Waiting) {
        Log::warning("Tween delay set after the tween started: ignored");
        return *this;
    }
    // Replaces any earlier delay instead of adding to it; negative and NaN values become 0.
    state->delayLeft = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

TweenHandle& TweenHandle::setOnComplete(std::function<void()> handler) {
    if (auto state = live()) state->onComplete = std::move(handler);
    return *this;
}

TweenHandle& TweenHandle::setIgnoreTimeScale(bool ignore) {
    if (auto state = live()) state->ignoreTimeScale = ignore;
    return *this;
}

TweenHandle& TweenHandle::setOwner(Ref<Entity> owner) {
    if (auto state = live()) {
        state->owner = owner;
        state->owned = true;
    }
    return *this;
}

void TweenHandle::cancel() {
    // Marking the state Done is enough to make live() return null for every handle to this tween.
    if (auto state = live()) state->phase = TweenState::Phase::Done;
}

bool TweenHandle::isRunning() const {
    auto state = live();
    // An orphaned tween counts as stopped even before its phase becomes Done.
    return state && !state->orphaned();
}

}  // namespace engine
