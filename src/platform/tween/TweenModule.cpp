#include <memory>

#include "engine/EngineModules.h"
#include "engine/World.h"
#include "tween/TweenSystem.h"

namespace engine {

void installTweens(World& world, const SystemOptions&) { world.addSystem(std::make_unique<TweenSystem>()); }

}  // namespace engine
