/*
 * Adds a new TweenSystem to the given world; the system options have no effect here.
 */
#include <memory>

#include "platform/engine/EngineModules.h"
#include "platform/engine/World.h"
#include "platform/tween/TweenSystem.h"

namespace engine {

void installTweens(World& world, const SystemOptions&) { world.addSystem(std::make_unique<TweenSystem>()); }

}  // namespace engine
