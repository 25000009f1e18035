/*
 * Gives the world an InputSystem to own; its constructor makes it the one Input reads.
 */
#include <memory>

#include "platform/engine/EngineModules.h"
#include "platform/engine/World.h"
#include "platform/input/InputSystem.h"

namespace engine {

void installInput(World& world, const SystemOptions& options) {
    world.addSystem(std::make_unique<InputSystem>(options));
}

}  // namespace engine
