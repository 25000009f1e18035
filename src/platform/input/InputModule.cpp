#include <memory>

#include "engine/EngineModules.h"
#include "engine/World.h"
#include "input/InputSystem.h"

namespace engine {

void installInput(World& world, const SystemOptions& options) {
    world.addSystem(std::make_unique<InputSystem>(options));
}

}  // namespace engine
