#include <memory>

#include "anim/AnimationSystem.h"
#include "anim/SkeletonAnimation.h"
#include "engine/EngineModules.h"
#include "engine/World.h"

namespace engine {

void registerAnimTypes() { registerComponent<SkeletonAnimation>(); }

void installAnimation(World& world, const SystemOptions&) { world.addSystem(std::make_unique<AnimationSystem>(world)); }

}  // namespace engine
