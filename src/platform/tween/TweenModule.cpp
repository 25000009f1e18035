#include "engine/EngineModules.h"

namespace engine {

void installTweens(World&, const SystemOptions&) {}

}  // namespace engine
