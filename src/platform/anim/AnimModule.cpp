/*
 * Hooks animation into the engine: one function registers the skeleton component type, the other
 * gives a world its animation system.
 */
#include <memory>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/engine/EngineModules.h"
#include "platform/engine/World.h"

namespace engine {

void registerAnimTypes() { registerComponent<SkeletonAnimation>(); }

void installAnimation(World& world, const SystemOptions&) { world.addSystem(std::make_unique<AnimationSystem>(world)); }

}  // namespace engine
