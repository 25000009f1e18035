#include "audio/AudioMixer.h"
#include "audio/AudioSource.h"
#include "audio/AudioSystem.h"
#include "audio/null/NullAudioDevice.h"
#include "audio/sdl/SdlAudioDevice.h"
#include "engine/EngineModules.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

namespace {

// Headless runs never touch the sound card; a window run without a usable one plays silent
// rather than not at all.
std::unique_ptr<AudioDevice> openDevice(const SystemOptions& options) {
    if (options.headless) return std::make_unique<NullAudioDevice>();
    std::string problem;
    if (auto device = SdlAudioDevice::open(problem)) return device;
    Log::warning("Sound is off: " + problem);
    return std::make_unique<NullAudioDevice>();
}

}  // namespace

void registerAudioTypes() { registerComponent<AudioSource>(); }

void installAudio(World& world, const SystemOptions& options) {
    // A new world starts from the mixer file's volumes, not from what the last one set.
    AudioMixer::clearCache();
    world.addSystem(std::make_unique<AudioSystem>(openDevice(options)));
}

}  // namespace engine
