/*
 * Builds tweens as TweenState objects and hands them to the TweenSystem, which drives them from
 * its frame. Each state carries a start function that, when the tween begins, captures the initial
 * value and returns a second function that writes the value for each eased progress. Entity tweens
 * share two builders, one for going to a target and one for punches, and pick their property
 * through a pair of read and write functions; value tweens call a callback instead. The returned
 * handle only watches the state, so the system's list is what keeps a tween alive.
 */
#include "platform/tween/Tween.h"

#include <cmath>
#include <memory>
#include <utility>

#include "platform/engine/World.h"
#include "platform/tween/TweenSystem.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Lands on `to` itself at the end, which a + (b - a) * 1 does not always do in floats.
float mix(float a, float b, float t) { return t == 1.0f ? b : a + (b - a) * t; }
Vec3 mix(Vec3 a, Vec3 b, float t) { return {mix(a.x, b.x, t), mix(a.y, b.y, t), mix(a.z, b.z, t)}; }
Color mix(Color a, Color b, float t) {
    return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t), mix(a.a, b.a, t)};
}

// Zero, negative and NaN durations all become 0.
std::shared_ptr<TweenState> newState(float seconds) {
    auto state = std::make_shared<TweenState>();
    state->duration = seconds > 0.0f ? seconds : 0.0f;
    return state;
}

// Without a tween system the state is freed here and the caller gets an empty handle, on which
// chained calls do nothing.
TweenHandle schedule(std::shared_ptr<TweenState> state) {
    TweenSystem* system = TweenSystem::find();
    return system ? system->add(std::move(state)) : TweenHandle{};
}

// A tween of one Vec3 property of an entity, read when it starts and written every frame.
using Read = Vec3 (*)(const Entity&);
using Write = void (*)(Entity&, Vec3);

// The entity is checked three times because it can die in between: now, when the delay ends, and
// before each write. Setting owned beside owner lets orphaned() tell a destroyed entity from a
// tween that never had one.
TweenHandle tweenTo(Ref<Entity> entity, Vec3 target, float seconds, Read read, Write write) {
    if (!entity) return {};
    auto state = newState(seconds);
    state->owner = entity;
    state->owned = true;
    state->start = [entity, target, read, write]() -> TweenState::Applier {
        const Vec3 from = entity ? read(*entity) : target;
        return [entity, from, target, write](float eased) {
            if (Entity* e = entity.get()) write(*e, mix(from, target, eased));
        };
    };
    return schedule(std::move(state));
}

// The easing bends progress before punchOffset sees it, so it changes the timing of the swings.
// Progress that a back or elastic curve pushes outside 0 to 1 gives offset 0, which writes the
// resting value itself. A punch that starts while another is swinging takes the value of that
// moment as its rest and returns there.
TweenHandle punch(Ref<Entity> entity, Vec3 amount, float seconds, int vibrato, float elasticity, Read read,
                  Write write) {
    if (!entity) return {};
    auto state = newState(seconds);
    state->owner = entity;
    state->owned = true;
    state->start = [=]() -> TweenState::Applier {
        const Vec3 rest = entity ? read(*entity) : Vec3{};
        return [=](float eased) {
            if (Entity* e = entity.get()) {
                const float k = Tween::punchOffset(eased, vibrato, elasticity);
                write(*e, k == 0.0f ? rest : rest + amount * k);
            }
        };
    };
    return schedule(std::move(state));
}

// No owner is set, so the tween outlives whatever its callback captured unless setOwner or cancel
// is used. An empty callback is allowed: the tween still runs its time and completes.
template <class T>
TweenHandle valueTween(T from, T to, float seconds, std::function<void(T)> onUpdate) {
    auto state = newState(seconds);
    state->start = [from, to, onUpdate = std::move(onUpdate)]() -> TweenState::Applier {
        return [from, to, onUpdate](float eased) {
            if (onUpdate) onUpdate(mix(from, to, eased));
        };
    };
    return schedule(std::move(state));
}

Vec3 worldPosition(const Entity& e) { return e.position(); }
void setWorldPosition(Entity& e, Vec3 v) { e.setPosition(v); }
Vec3 localPosition(const Entity& e) { return e.localPosition(); }
void setLocalPosition(Entity& e, Vec3 v) { e.setLocalPosition(v); }
Vec3 localScale(const Entity& e) { return e.localScale(); }
// A tweened scale is a picture's: colliders under it keep their shape (Entity::setPictureScale).
void setLocalScale(Entity& e, Vec3 v) { e.setPictureScale(v); }
// The angle travels in x so that rotation can share the Vec3 builder; y and z are ignored on the
// way back.
Vec3 localRotation(const Entity& e) { return {e.localRotation(), 0.0f, 0.0f}; }
void setLocalRotation(Entity& e, Vec3 v) { e.setLocalRotation(v.x); }

}  // namespace

TweenHandle Tween::moveTo(Ref<Entity> entity, Vec3 target, float seconds) {
    return tweenTo(entity, target, seconds, worldPosition, setWorldPosition);
}

TweenHandle Tween::moveLocalTo(Ref<Entity> entity, Vec3 target, float seconds) {
    return tweenTo(entity, target, seconds, localPosition, setLocalPosition);
}

TweenHandle Tween::scaleTo(Ref<Entity> entity, Vec3 target, float seconds) {
    return tweenTo(entity, target, seconds, localScale, setLocalScale);
}

TweenHandle Tween::rotateTo(Ref<Entity> entity, float zDegrees, float seconds) {
    return tweenTo(entity, Vec3{zDegrees, 0.0f, 0.0f}, seconds, localRotation, setLocalRotation);
}

TweenHandle Tween::punchScale(Ref<Entity> entity, Vec3 amount, float seconds, int vibrato, float elasticity) {
    return punch(entity, amount, seconds, vibrato, elasticity, localScale, setLocalScale);
}

TweenHandle Tween::punchPosition(Ref<Entity> entity, Vec3 amount, float seconds, int vibrato, float elasticity) {
    return punch(entity, amount, seconds, vibrato, elasticity, localPosition, setLocalPosition);
}

// With 5 swings, t = 0.05 is the first peak: the sine is 1 and the decay 0.95, giving 0.95. At t =
// 0.15 the sine is -1, so elasticity 0.5 gives 0.85 * -0.5 = -0.425. A vibrato below 1 counts as
// one swing, and elasticity is clamped to 0 to 1.
float Tween::punchOffset(float t, int vibrato, float elasticity) {
    if (!(t > 0.0f) || t >= 1.0f) return 0.0f;
    const int swings = vibrato > 0 ? vibrato : 1;
    // A sine of `swings` whole periods under a linear decay: out toward the punch first, then
    // back past the start (scaled by elasticity), each swing smaller, nothing left at the end.
    const float wave = std::sin(2.0f * kPi * static_cast<float>(swings) * t);
    const float back = elasticity < 0.0f ? 0.0f : (elasticity > 1.0f ? 1.0f : elasticity);
    return (1.0f - t) * (wave < 0.0f ? wave * back : wave);
}

TweenHandle Tween::value(float from, float to, float seconds, std::function<void(float)> onUpdate) {
    return valueTween(from, to, seconds, std::move(onUpdate));
}

TweenHandle Tween::value(Vec3 from, Vec3 to, float seconds, std::function<void(Vec3)> onUpdate) {
    return valueTween(from, to, seconds, std::move(onUpdate));
}

TweenHandle Tween::value(Color from, Color to, float seconds, std::function<void(Color)> onUpdate) {
    return valueTween(from, to, seconds, std::move(onUpdate));
}

void Tween::cancel(Ref<Entity> entity) {
    if (!entity) return;
    if (TweenSystem* system = TweenSystem::find()) system->cancelAll(*entity);
}

// Asks the world directly rather than through TweenSystem::find, which logs an error when there is
// no system; a mere query just answers false.
bool Tween::isTweening(Ref<Entity> entity) {
    if (!entity || !World::exists()) return false;
    const auto* system = World::current().system<TweenSystem>();
    return system && system->isTweening(*entity);
}

}  // namespace engine
