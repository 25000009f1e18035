#include "engine/EngineModules.h"

namespace engine {

void registerAnimTypes() {}
void installAnimation(World&, const SystemOptions&) {}

}  // namespace engine
