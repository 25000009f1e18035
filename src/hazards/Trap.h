#pragma once

#include <string>

#include "platform/engine/Entity.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"

class Timer;
namespace engine {
class Collider2D;
class PolygonCollider2D;
class SkeletonAnimation;
}  // namespace engine

// A trap that rests harmless for `restTime`, then is deadly for one play of its "Active"
// animation, then rests again. Its own polygon trigger is the deadly area and is switched on
// only while active; a soldier of the player's army entering it is hurt by the trap damage.
// With a `restTime` of 0 or less the trap is active for ever.
class Trap final : public engine::Component {
    ENGINE_COMPONENT(Trap, engine::Component)
public:
    float restTime = 1.0f;
    engine::Ref<Timer> restTimer;
    engine::Ref<engine::PolygonCollider2D> trap_collider;
    engine::Ref<engine::SkeletonAnimation> armature;

    static void reflect(engine::Reflect<Trap>& r);

    void StartActive();
    void StartIdle();
    // Listens to the armature: the end of "Active" sends the trap back to rest.
    void _OnAnimationEventHandler(const std::string& type, const std::string& evt);

    // Whether the deadly area is on now.
    bool isActive() const;

protected:
    // When it starts: takes its collider, adds its rest timer and begins resting (or, untimed,
    // becomes active for good).
    void onStart() override;
    void onTriggerEnter(engine::Collider2D& other) override;
    void onDestroy() override;

private:
    engine::ScopedSubscription<const std::string&> loopCompleteSubscription_;
    engine::ScopedSubscription<const std::string&> completeSubscription_;
};
