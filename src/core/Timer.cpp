/*
 * Counts timeLeft down each frame and, once it runs out, reloads it from waitTime or leaves it
 * stopped, then messages connectedObject once per start.
 */
#include "core/Timer.h"

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace {
constexpr float kUnsetWaitTime = 0.001f;
}

void Timer::reflect(engine::Reflect<Timer>& r) {
    r.field("connectedObject", &Timer::connectedObject)
        .field("methodToCall", &Timer::methodToCall)
        .field("timeLeft", &Timer::timeLeft)
        .field("isOneShot", &Timer::isOneShot)
        .field("destroyOnEnd", &Timer::destroyOnEnd)
        .field("waitTime", &Timer::waitTime);
}

void Timer::SetWaitTime(float value) {
    if (value <= 0.0f) {
        engine::Log::error("Wait time can't be zero or less than zero!!!");
        return;
    }
    waitTime = value;
}

void Timer::StartTimer(float time) {
    // Zero selects the stored waitTime; an unset one is logged, yet the countdown still starts at
    // 0.001.
    if (time == 0.0f) {
        time = waitTime;
        if (time == kUnsetWaitTime) engine::Log::error("you doesnt set wait time yet!!");
    }
    timeoutMethodCalled = false;
    timeLeft = time;
}

void Timer::Connect(engine::Entity* obj, std::string method) {
    connectedObject = obj;
    methodToCall = std::move(method);
}

void Timer::OnTimerTimeout() {
    // Overshoot is dropped: with waitTime 1, reaching -0.02 restarts at 1, not 0.98.
    timeLeft = 0.0f;
    if (!isOneShot) {
        StartTimer(0.0f);
        return;
    }
    if (destroyOnEnd) destroySelf();
}

void Timer::onFrame() {
    if (timeLeft > 0.0f) timeLeft -= engine::Time::deltaTime();
    if (timeLeft > 0.0f) return;
    // Must precede the flag check: a repeating timer restarts here, clearing timeoutMethodCalled
    // so each period sends; a stopped one-shot keeps it set.
    OnTimerTimeout();
    if (!timeoutMethodCalled) {
        if (engine::Entity* target = connectedObject.get()) target->sendMessage(methodToCall);
        timeoutMethodCalled = true;
    }
}
