#include "engine/EngineModules.h"

namespace engine {

void registerRenderTypes() {}
void installRender(World&, const SystemOptions&) {}

}  // namespace engine
