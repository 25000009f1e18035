/*
 * Plays one clip at a time on the parts of an entity. Starting a play swaps the clip, resets the
 * clock and, once the parts are bound, poses them at once. Each frame advance moves the clock,
 * writes the pose and only then raises the events collected on the way, so handlers see the parts
 * already posed. Every start and stop bumps generation_, which is how raise notices that a handler
 * has ended the play it was reporting.
 */
#include "platform/anim/SkeletonAnimation.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Entity.h"
#include "platform/engine/Log.h"

namespace engine {

namespace {
// Float frame times summed over a cycle may fall a hair short of its duration.
constexpr double kTimeEpsilon = 1e-6;
// A loop far shorter than a frame (or a stall) must not spin: the rest of such a frame is dropped.
constexpr int kMaxCyclesPerStep = 64;

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }
}  // namespace

void SkeletonAnimation::reflect(Reflect<SkeletonAnimation>& r) {
    r.field("defaultAnimation", &SkeletonAnimation::defaultAnimation)
        .field("animations", &SkeletonAnimation::animations)
        .field("timeScale", &SkeletonAnimation::timeScale);
}

void SkeletonAnimation::onCreate() {
    bindParts();
    if (clip_) {  // played from code before the entity was first active
        applyPose();
        return;
    }
    if (defaultAnimation.empty()) return;
    // Tested here so that a bad default is logged as an error naming the field, not as the plain
    // warning play gives.
    if (!hasAnimation(defaultAnimation)) {
        Log::error(where() + ": defaultAnimation " + inQuotes(defaultAnimation) + " is none of its animations");
        return;
    }
    play(defaultAnimation);
}

void SkeletonAnimation::bindParts() {
    std::vector<std::string> problems;
    rig_.bind(entity(), animations, problems);
    for (const std::string& problem : problems) Log::error(where() + ": " + problem);
    bound_ = true;
    restHeld_ = false;
    // Bindings belong to the rig as it was when they were made, so a clip already set is bound
    // again.
    bindClip();
}

// When this fails, applyPose falls back to sampling and writing whole poses. The list is cleared
// so no partial bindings remain.
void SkeletonAnimation::bindClip() {
    bindingsReady_ = bound_ && clip_ && rig_.bindClip(*clip_, bindings_);
    if (!bindingsReady_) bindings_.clear();
}

void SkeletonAnimation::setAnimations(AnimationSet set) {
    animations = std::move(set);
    stop();
    // Dropped before the parts are bound again; otherwise bindParts would bind a clip of the old
    // set.
    clip_.reset();
    if (bound_) bindParts();
}

bool SkeletonAnimation::play(std::string_view name, int playCount) {
    std::shared_ptr<const AnimationClip> clip = animations.find(name);
    if (!clip) {
        Log::warning(where() + ": no animation " + inQuotes(name));
        return false;
    }
    fading_ = false;
    start(std::move(clip), playCount);
    if (bound_) applyPose();
    return true;
}

bool SkeletonAnimation::fadeIn(std::string_view name, float fadeSeconds, int playCount) {
    std::shared_ptr<const AnimationClip> clip = animations.find(name);
    if (!clip) {
        Log::warning(where() + ": no animation " + inQuotes(name));
        return false;
    }
    // Without bound parts or a positive length this is a plain play, which also keeps the division
    // by fadeSeconds_ away from zero.
    fading_ = bound_ && fadeSeconds > 0.0f;
    if (fading_) {
        // The present pose has to be taken before applyPose below writes to the parts.
        rig_.capture(fadeFrom_);
        fadeSeconds_ = fadeSeconds;
        fadeElapsed_ = 0.0;
    }
    start(std::move(clip), playCount);
    // This follows start because it needs the bindings made there for the new clip.
    if (fading_ && bindingsReady_) {
        rig_.fadeChannels(bindings_, fadeFrom_, fadeLive_);
        rig_.restPose(target_);
    }
    if (bound_) applyPose();
    return true;
}

// clip_ and last_ stay; with both flags off, advance returns early and the parts keep their pose.
void SkeletonAnimation::stop() {
    ++generation_;
    restHeld_ = false;
    playing_ = false;
    fading_ = false;
    current_.clear();
}

void SkeletonAnimation::start(std::shared_ptr<const AnimationClip> clip, int playCount) {
    ++generation_;
    // The names are taken before clip is moved into clip_, and bindClip further down needs the new
    // clip_.
    current_ = clip->name;
    last_ = clip->name;
    playCount_ = playCount < 0 ? clip->defaultPlayCount() : playCount;
    clip_ = std::move(clip);
    restHeld_ = false;
    bindClip();
    time_ = 0.0;
    cyclesDone_ = 0;
    playing_ = true;
    atCycleStart_ = true;
}

void SkeletonAnimation::advance(float dt) {
    // A play that has finished during its fade still gets here, so the fade runs on to the held
    // last frame.
    if (!bound_ || !clip_ || (!playing_ && !fading_)) return;
    // A negative timeScale counts as 0: the clock never runs backwards.
    const double seconds = static_cast<double>(dt) * std::max(0.0f, timeScale);
    if (seconds <= 0.0) return;
    std::vector<Pending> pending;
    if (playing_) stepClock(seconds, pending);
    if (fading_) fadeElapsed_ += seconds;
    applyPose();
    raise(pending);
}

// Time left over at a cycle's end runs on into the next. At 0.3 of a 0.4 second loop, a step of
// 0.25 queues the events up to 0.4, carries 0.15 over and ends at 0.15.
void SkeletonAnimation::stepClock(double seconds, std::vector<Pending>& pending) {
    for (int cycles = 0; playing_ && cycles < kMaxCyclesPerStep; ++cycles) {
        const double end = clip_->duration;
        const double next = time_ + seconds;
        if (next + kTimeEpsilon < end) {
            queueKeyedEvents(time_, next, pending);
            time_ = next;
            atCycleStart_ = false;
            return;
        }
        queueKeyedEvents(time_, end, pending);
        // The epsilon can end a cycle slightly early, making the difference negative. With 0 left
        // over, another turn still queues the new cycle's events at time 0.
        seconds = std::max(0.0, next - end);
        if (!finishCycle(pending)) return;
    }
}

bool SkeletonAnimation::finishCycle(std::vector<Pending>& pending) {
    ++cyclesDone_;
    const bool another = playCount_ == 0 || cyclesDone_ < playCount_;
    // A play count of 2 queues LoopComplete twice and then Complete; a count of 1 queues Complete
    // alone.
    if (playCount_ != 1) pending.push_back({Pending::Kind::LoopComplete, {}});
    if (!another) {
        time_ = clip_->duration;  // holds the last frame
        playing_ = false;
        pending.push_back({Pending::Kind::Complete, {}});
        return false;
    }
    time_ = 0.0;
    atCycleStart_ = true;
    return true;
}

void SkeletonAnimation::queueKeyedEvents(double from, double to, std::vector<Pending>& pending) {
    for (const AnimationClip::EventKey& e : clip_->events) {
        const double t = e.time;
        // The start is excluded and the end included, so an event at 0.2 is queued by the step 0.1
        // to 0.2 and not again by 0.2 to 0.3.
        const bool afterFrom = atCycleStart_ ? t >= from : t > from;
        if (afterFrom && t <= to) pending.push_back({Pending::Kind::Keyed, e.name});
    }
}

void SkeletonAnimation::applyPose() {
    if (!clip_) return;
    if (restHeld_ && !fading_ && bindingsReady_) {
        SkeletonRig::applyKeyed(*clip_, bindings_, time_);
        return;
    }
    if (fading_ && bindingsReady_) {
        // With a fade of 0.2 seconds, 0.05 elapsed gives weight 0.25. From weight 1 on, control
        // falls through to the full apply, which ends the fade.
        if (const auto weight = static_cast<float>(fadeElapsed_ / fadeSeconds_); weight < 1.0f) {
            rig_.applyFade(*clip_, bindings_, time_, fadeFrom_, fadeLive_, weight, target_);
            return;
        }
    }
    rig_.sample(*clip_, time_, target_);
    if (fading_) {
        // Reached below weight 1 only when the clip has no bindings: the whole pose is blended
        // instead of selected channels.
        const auto weight = static_cast<float>(fadeElapsed_ / fadeSeconds_);
        if (weight < 1.0f) {
            SkeletonRig::blend(fadeFrom_, target_, weight, blended_);
            rig_.apply(blended_);
            return;
        }
        fading_ = false;
    }
    rig_.apply(target_);
    restHeld_ = true;
}

void SkeletonAnimation::raise(const std::vector<Pending>& pending) {
    if (pending.empty()) return;
    // Copies: a handler that plays another animation replaces clip_.
    const std::uint64_t generation = generation_;
    const std::string animation = clip_->name;
    for (const Pending& p : pending) {
        if (generation_ != generation) return;  // a handler started or stopped a play
        switch (p.kind) {
            case Pending::Kind::Keyed:
                event.raise(animation, p.name);
                break;
            case Pending::Kind::LoopComplete:
                loopComplete.raise(animation);
                break;
            case Pending::Kind::Complete:
                complete.raise(animation);
                break;
        }
    }
}

std::string SkeletonAnimation::where() const {
    const std::string& file = animations.source();
    return (file.empty() ? std::string() : file + ": ") + "entity '" + entity().path() + "': SkeletonAnimation";
}

}  // namespace engine
