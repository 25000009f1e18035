#include <SDL.h>

#include <memory>
#include <string>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpeningAudioDevice.h"
#include "platform/audio/null/NullAudioDevice.h"
#include "platform/audio/sdl/SdlAudioDevice.h"
#include "platform/engine/EngineModules.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace engine {

namespace {

// Headless runs never touch the sound card; a window run without a usable one plays silent
// rather than not at all. The sound card is opened on a worker once the window's first frame is
// on screen, so that the frame neither waits for it nor shares the machine with it (the SDL
// mixer's layout is fixed: clips are made in it meanwhile; the menu's music starts a few
// frames later).
std::unique_ptr<AudioDevice> openDevice(const SystemOptions& options) {
    if (options.headless) return std::make_unique<NullAudioDevice>();
#ifdef __EMSCRIPTEN__
    // The browser build has no threads; opening the page's audio costs no time to wait for (it
    // plays once the player first taps, as browsers require).
    std::string problem;
    if (std::unique_ptr<AudioDevice> device = SdlAudioDevice::openDefault(problem)) return device;
    Log::warning("Sound is off: " + problem);
    return std::make_unique<NullAudioDevice>();
#endif
    // Why the sound card did not open, written by the worker before its result is ready and
    // read after it was taken over.
    auto firstProblem = std::make_shared<std::string>();
    return std::make_unique<OpeningAudioDevice>(
        AudioFormat{},
        [firstProblem]() -> std::unique_ptr<AudioDevice> {
            std::unique_ptr<AudioDevice> device = SdlAudioDevice::openDefault(*firstProblem);
            // SDL keeps per-thread data (its error text) that it frees only for threads it made.
            SDL_TLSCleanup();
            return device;
        },
        [firstProblem]() -> std::unique_ptr<AudioDevice> {
            std::string problem;
            if (std::unique_ptr<AudioDevice> device = SdlAudioDevice::openDummy(*firstProblem, problem)) return device;
            Log::warning("Sound is off: " + problem);
            return std::make_unique<NullAudioDevice>();
        },
        OpeningAudioDevice::Start::AfterFirstFrame);
}

}  // namespace

void registerAudioTypes() { registerComponent<AudioSource>(); }

void installAudio(World& world, const SystemOptions& options) {
    // A new world starts from the mixer file's volumes, not from what the last one set.
    AudioMixer::clearCache();
    world.addSystem(std::make_unique<AudioSystem>(openDevice(options)));
}

}  // namespace engine
