/*
 * Keeps a component's enabled state, its routines and its request to be destroyed, and leaves hook
 * calls to Lifecycle and removal to the World. Routines are ticked from a list that must not
 * change during the pass, so starts and stops asked for meanwhile are held back until it ends.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Entity.h"
#include "platform/engine/Lifecycle.h"
#include "platform/engine/World.h"

namespace engine {

Component::~Component() = default;

void Component::onFrame() {
    // Getting here means the hook was not overridden; the stale index lets the next rebuild take
    // that into account.
    silentHooks_ |= kSilentFrame;
    if (entity_) entity_->markIndexStale();
}

void Component::onPhysicsStep() {
    silentHooks_ |= kSilentPhysicsStep;
    if (entity_) entity_->markIndexStale();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Lifecycle::componentEnableChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && isAlive() && entity_ && entity_->activeInHierarchy();
}

void Component::startRoutine(Routine routine) {
    // A routine whose start() returns true is not kept.
    if (!isAlive() || routine.start()) return;
    if (!hadRoutines_) {
        hadRoutines_ = true;
        if (entity_) entity_->markIndexStale();
    }
    // Adding to routines_ during the pass could reallocate it under the loop in tickRoutines.
    if (tickingRoutines_)
        startedRoutines_.push_back(std::move(routine));
    else
        routines_.push_back(std::move(routine));
}

void Component::stopAllRoutines() {
    if (tickingRoutines_) {
        // A routine of ours asked for this: it is running, so it cannot be destroyed yet.
        stopRoutinesRequested_ = true;
        return;
    }
    routines_.clear();
    startedRoutines_.clear();
}

void Component::tickRoutines() {
    if (routines_.empty() && startedRoutines_.empty()) return;
    tickingRoutines_ = true;
    for (Routine& r : routines_) {
        if (stopRoutinesRequested_) break;
        r.tick();
    }
    tickingRoutines_ = false;
    if (stopRoutinesRequested_) {
        // Both flags must be down before the call, or stopAllRoutines would merely ask again.
        stopRoutinesRequested_ = false;
        stopAllRoutines();
        return;
    }
    std::erase_if(routines_, [](const Routine& r) { return r.done(); });
    // Routines started during the pass get their first tick in the next one.
    for (Routine& r : startedRoutines_) routines_.push_back(std::move(r));
    startedRoutines_.clear();
}

void Component::destroySelf() {
    if (destroyQueued_ || !isAlive()) return;
    destroyQueued_ = true;
    if (World::exists()) World::current().queueDestroy(*this);
}

}  // namespace engine
