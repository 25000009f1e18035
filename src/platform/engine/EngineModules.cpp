/*
 * Registers the engine's component types once per process and installs the subsystems in a fixed
 * order; installing has no such guard, so each call runs every installer again.
 */
#include "platform/engine/EngineModules.h"

namespace engine {

void registerEngineTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    registerPhysicsTypes();
    registerRenderTypes();
    registerUiTypes();
    registerAnimTypes();
    registerAudioTypes();
}

void installEngineSystems(World& world, const SystemOptions& options) {
    installInput(world, options);
    installPhysics(world, options);
    installAnimation(world, options);
    installTweens(world, options);
    installAudio(world, options);
    installServices(world, options);
    installRender(world, options);
    installUi(world, options);
}

}  // namespace engine
