#include "engine/EngineModules.h"

namespace engine {

void registerAudioTypes() {}
void installAudio(World&, const SystemOptions&) {}

}  // namespace engine
