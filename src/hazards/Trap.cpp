/*
 * Runs a cycle between rest and strike. StartIdle switches the polygon off and starts the rest
 * timer; its timeout calls StartActive, which switches the polygon on and plays the strike once;
 * the end of that play leads back to StartIdle. With no rest time, onStart goes straight to
 * StartActive and returns before anything is connected, so nothing ends the strike.
 */
#include "hazards/Trap.h"

#include "characters/Character.h"
#include "core/Global.h"
#include "core/Timer.h"
#include "hazards/HazardHits.h"
#include "level/GameManager.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PolygonCollider2D.h"

namespace {
constexpr const char* kIdleAnimation = "Idle";
constexpr const char* kActiveAnimation = "Active";
}  // namespace

void Trap::reflect(engine::Reflect<Trap>& r) {
    r.field("restTime", &Trap::restTime).field("armature", &Trap::armature).message("StartActive", &Trap::StartActive);
}

void Trap::onStart() {
    trap_collider = entity().getComponent<engine::PolygonCollider2D>();
    Timer& timer = entity().addComponent<Timer>();
    restTimer = &timer;

    if (restTime <= 0.0f) {
        // Untimed: deadly for good, so it needs neither the timer nor the animation's events.
        StartActive();
        return;
    }

    timer.SetWaitTime(restTime);
    // One shot per rest: StartIdle starts the timer again in every cycle.
    timer.isOneShot = true;
    if (!armature) armature = entity().getComponentInChildren<engine::SkeletonAnimation>();
    if (engine::SkeletonAnimation* anim = armature.get()) {
        loopCompleteSubscription_ = anim->loopComplete.listen(
            [this](const std::string& name) { _OnAnimationEventHandler("loopComplete", name); });
        // The animation runtime ends a single play with "complete" alone, no "loopComplete":
        // listening to loops only would leave the trap deadly for ever after its first strike.
        completeSubscription_ =
            anim->complete.listen([this](const std::string& name) { _OnAnimationEventHandler("complete", name); });
    }
    // Wait time, listeners and this connection must be in place before StartIdle starts the first
    // rest.
    timer.Connect(&entity(), "StartActive");
    StartIdle();
}

void Trap::StartIdle() {
    if (engine::PolygonCollider2D* area = trap_collider.get()) area->setEnabled(false);
    if (engine::SkeletonAnimation* anim = armature.get()) anim->play(kIdleAnimation);
    if (Timer* timer = restTimer.get()) timer->StartTimer(0.0f);
}

void Trap::StartActive() {
    if (engine::PolygonCollider2D* area = trap_collider.get()) area->setEnabled(true);
    if (engine::SkeletonAnimation* anim = armature.get()) anim->play(kActiveAnimation, 1);
}

void Trap::_OnAnimationEventHandler(const std::string& type, const std::string& evt) {
    if (type != "loopComplete" && type != "complete") return;
    // Events of other animations are dropped; reacting to the end of "Idle" would restart the rest
    // timer too early.
    if (evt == kActiveAnimation) StartIdle();
}

// Reads the collider itself instead of a separate flag; without a collider it is false.
bool Trap::isActive() const {
    const engine::PolygonCollider2D* area = trap_collider.get();
    return area && area->isActiveAndEnabled();
}

void Trap::onTriggerEnter(engine::Collider2D& other) {
    Character* character = other.entity().getComponent<Character>();
    if (!character || character->selfFaction != GameManager::Faction::PlayerArmy) return;
    // Reported before the damage, so listeners get the soldier as he was when touched.
    HazardHits::report(entity(), *character);
    character->GetHurt(Global::TrapDamage);
}

// Both handlers capture this component, so they must not outlive it.
void Trap::onDestroy() {
    loopCompleteSubscription_.reset();
    completeSubscription_.reset();
}
