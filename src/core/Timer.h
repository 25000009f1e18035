#pragma once

#include <string>

#include "platform/engine/Entity.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"

// A countdown that, when it runs out, sends a message by name to a connected entity. One-shot or
// repeating; a one-shot timer may remove itself when it ends.
class Timer final : public engine::Component {
    ENGINE_COMPONENT(Timer, engine::Component)
public:
    engine::Ref<engine::Entity> connectedObject;
    std::string methodToCall;
    float timeLeft = 0.0f;
    bool isOneShot = true;
    bool destroyOnEnd = false;
    // 0.001 marks a wait time that was never set.
    float waitTime = 0.001f;
    bool timeoutMethodCalled = false;

    static void reflect(engine::Reflect<Timer>& r);

    bool isStopped() const { return timeLeft <= 0.0f; }
    void SetWaitTime(float value);
    void StartTimer(float time);
    void Connect(engine::Entity* obj, std::string method);
    void OnTimerTimeout();

protected:
    void onFrame() override;
};
