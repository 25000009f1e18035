/*
 * Each frame, lateFrame first advances the running tweens, then counts down the waiting ones and
 * starts those that are due, and last merges, erases and calls handlers. A tween moves from
 * waiting_ to running_ and is dropped once its phase is Done. Cancelling only sets that phase, so
 * callbacks can cancel while a list is being walked. Completion handlers are moved into a local
 * list and outlive the tweens they came from.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace engine {

namespace {
// Float frame times summed over a tween's length may fall a hair short of it.
constexpr double kTimeEpsilon = 1e-6;

double frameTimeOf(const TweenState& tween, float scaledDt, float unscaledDt) {
    return tween.ignoreTimeScale ? unscaledDt : scaledDt;
}
}  // namespace

TweenSystem* TweenSystem::find() {
    if (!World::exists()) {
        Log::error("Tween: there is no world");
        return nullptr;
    }
    auto* system = World::current().system<TweenSystem>();
    if (!system) Log::error("Tween: this world has no tween system");
    return system;
}

TweenHandle TweenSystem::add(std::shared_ptr<TweenState> state) {
    // The handle is made before state is moved away. A tween added by a callback during the walk
    // goes to added_, otherwise startDue could already count down its delay in the same frame.
    TweenHandle handle{state};
    (walking_ ? added_ : waiting_).push_back(std::move(state));
    return handle;
}

template <class F>
void TweenSystem::forEachTween(F&& visit) const {
    // The pointers are const here but the tweens are not, which is how cancelAll can write through
    // this const method.
    for (const auto* list : {&running_, &waiting_, &added_})
        for (const auto& tween : *list) visit(*tween);
}

void TweenSystem::cancelAll(const Entity& entity) {
    forEachTween([&](TweenState& tween) {
        if (tween.owned && tween.owner == &entity) tween.phase = TweenState::Phase::Done;
    });
}

bool TweenSystem::isTweening(const Entity& entity) const {
    bool found = false;
    forEachTween([&](const TweenState& tween) {
        if (!tween.done() && tween.owned && tween.owner == &entity) found = true;
    });
    return found;
}

std::size_t TweenSystem::count() const {
    std::size_t n = 0;
    forEachTween([&](const TweenState& tween) {
        if (!tween.done() && !tween.orphaned()) ++n;
    });
    return n;
}

void TweenSystem::lateFrame(float dt) {
    const float unscaledDt = Time::unscaledDeltaTime();
    Completions completed;
    walking_ = true;
    advanceRunning(dt, unscaledDt, completed);
    startDue(dt, unscaledDt, completed);
    walking_ = false;
    // Merged only after startDue, so these tweens begin their countdown next frame, even with no
    // delay.
    for (auto& tween : added_) waiting_.push_back(std::move(tween));
    added_.clear();
    removeDone();
    // Last, so a handler may start, chain or cancel tweens freely.
    for (auto& handler : completed) handler();
}

void TweenSystem::advanceRunning(float scaledDt, float unscaledDt, Completions& completed) {
    // By index: a value callback may start tweens (they go to added_), never into this list.
    for (std::size_t i = 0; i < running_.size(); ++i) {
        TweenState& tween = *running_[i];
        if (tween.done()) continue;
        // Checked before advance, so apply is not called once the owner is gone.
        if (tween.orphaned()) {
            tween.phase = TweenState::Phase::Done;
            continue;
        }
        advance(tween, frameTimeOf(tween, scaledDt, unscaledDt), completed);
    }
}

void TweenSystem::startDue(float scaledDt, float unscaledDt, Completions& completed) {
    struct Due {
        std::shared_ptr<TweenState> tween;
        double leftover;  // the part of this frame after its delay ended
    };
    std::vector<Due> due;
    for (const auto& tween : waiting_) {
        if (tween->done()) continue;
        tween->delayLeft -= frameTimeOf(*tween, scaledDt, unscaledDt);
        // With 0.010 s of delay left and a 0.016 s frame, delayLeft becomes -0.006 and leftover
        // 0.006. A tiny positive remainder counts as due with a leftover of 0.
        if (tween->delayLeft <= kTimeEpsilon) due.push_back({tween, std::max(0.0, -tween->delayLeft)});
    }
    // A larger leftover means an earlier end; equal ones keep their creation order.
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.leftover > b.leftover; });
    for (Due& d : due) {
        TweenState& tween = *d.tween;
        if (tween.done()) continue;  // cancelled by a callback of a tween started before it
        if (tween.orphaned()) {
            tween.phase = TweenState::Phase::Done;
            continue;
        }
        tween.apply = tween.start();
        // Set before advance, which may already mark a short tween Done; the other order would
        // revive it.
        tween.phase = TweenState::Phase::Running;
        running_.push_back(d.tween);
        advance(tween, d.leftover, completed);
    }
    std::erase_if(waiting_, [](const auto& t) { return t->phase != TweenState::Phase::Waiting; });
}

void TweenSystem::advance(TweenState& tween, double seconds, Completions& completed) {
    tween.elapsed += seconds;
    // A duration of zero fails this test and goes straight to the end value, so the division is
    // not reached.
    if (tween.elapsed + kTimeEpsilon < tween.duration) {
        tween.apply(Easing::apply(tween.ease, static_cast<float>(tween.elapsed / tween.duration)));
        return;
    }
    tween.apply(1.0f);
    tween.phase = TweenState::Phase::Done;
    if (tween.onComplete) completed.push_back(std::move(tween.onComplete));
}

void TweenSystem::removeDone() {
    std::erase_if(running_, [](const auto& t) { return t->done(); });
    std::erase_if(waiting_, [](const auto& t) { return t->done(); });
}

}  // namespace engine
