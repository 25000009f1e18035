#include "engine/EngineModules.h"

namespace engine {

void registerPhysicsTypes() {}
void installPhysics(World&, const SystemOptions&) {}

}  // namespace engine
