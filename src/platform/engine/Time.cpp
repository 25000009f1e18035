/*
 * Keeps a scaled and a real clock, both advanced once per simulated frame, and switches deltaTime_
 * to the fixed step during physics.
 */
#include "platform/engine/Time.h"

namespace engine {

void Time::beginFrame(float unscaledDt) {
    ++frameCount_;
    unscaledDeltaTime_ = unscaledDt;
    frameDeltaTime_ = unscaledDt * timeScale_;
    deltaTime_ = frameDeltaTime_;
    unscaledTime_ += unscaledDt;
    time_ += frameDeltaTime_;
}

void Time::enterPhysicsStep(bool inside) {
    inPhysicsStep_ = inside;
    // frameDeltaTime_ still holds the frame's own value, so leaving the step restores it.
    deltaTime_ = inside ? fixedDeltaTime() : frameDeltaTime_;
}

void Time::reset() {
    deltaTime_ = frameDeltaTime_ = unscaledDeltaTime_ = 0.0f;
    time_ = unscaledTime_ = 0.0;
    timeScale_ = 1.0f;
    frameCount_ = 0;
    inPhysicsStep_ = false;
    simulationSpeed_ = 1;
    drawsFrame_ = true;
}

}  // namespace engine
