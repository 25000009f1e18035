#pragma once

#include <functional>

#include "platform/engine/Color.h"
#include "platform/engine/Entity.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/tween/TweenHandle.h"

namespace engine {

// Tweens of entities and of plain values, run by the world's TweenSystem (see there for the
// frame order and the rule for several tweens on one property). Entities are held by Ref: a
// tween whose entity is destroyed ends quietly, and an empty entity gives an empty handle.
// Durations are seconds of game time (or real time with setIgnoreTimeScale), any length.
class Tween final {
public:
    Tween() = delete;

    // World position.
    static TweenHandle moveTo(Ref<Entity> entity, Vec3 target, float seconds);
    // Local position (relative to the parent).
    static TweenHandle moveLocalTo(Ref<Entity> entity, Vec3 target, float seconds);
    // Local scale.
    static TweenHandle scaleTo(Ref<Entity> entity, Vec3 target, float seconds);
    // Local rotation about z, in degrees, straight from the start angle to this one (0 to 270
    // turns three quarters, it does not take the short way round).
    static TweenHandle rotateTo(Ref<Entity> entity, float zDegrees, float seconds);

    // Springs from the local scale toward scale + punch and back, swinging `vibrato` times with
    // a swing that dies away to nothing: it ends exactly on the scale it started from.
    // elasticity (0 to 1) is how far each swing goes past the start on the way back, relative
    // to the swing out: 1 a full oscillation, 0 never below the start.
    static TweenHandle punchScale(Ref<Entity> entity, Vec3 punch, float seconds, int vibrato = 5,
                                  float elasticity = 1.0f);
    // The same on the local position.
    static TweenHandle punchPosition(Ref<Entity> entity, Vec3 punch, float seconds, int vibrato = 5,
                                     float elasticity = 1.0f);
    // The punch's offset at progress t, as a fraction of the punch: 0 at 0 and from 1 on.
    static float punchOffset(float t, int vibrato, float elasticity);

    // Anything else: the callback gets the eased value every frame, `to` exactly at the end.
    // Give it an owner (setOwner) when the callback touches an entity.
    static TweenHandle value(float from, float to, float seconds, std::function<void(float)> onUpdate);
    static TweenHandle value(Vec3 from, Vec3 to, float seconds, std::function<void(Vec3)> onUpdate);
    static TweenHandle value(Color from, Color to, float seconds, std::function<void(Color)> onUpdate);

    // Cancels every tween of this entity (and the value tweens it owns); its values stay where
    // they are and no onComplete runs.
    static void cancel(Ref<Entity> entity);
    static bool isTweening(Ref<Entity> entity);
};

}  // namespace engine
