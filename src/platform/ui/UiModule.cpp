#include "engine/EngineModules.h"

namespace engine {

void registerUiTypes() {}

}  // namespace engine
