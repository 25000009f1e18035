#include "engine/EngineModules.h"

namespace engine {

void installInput(World&, const SystemOptions&) {}

}  // namespace engine
