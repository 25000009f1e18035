#include "platform/audio/sdl/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/LateLibrary.h"
#include "platform/engine/Log.h"

namespace engine {

namespace {

// SDL_mixer's functions the device calls. Outside the browser SDL_mixer is opened when the sound
// device is (on the worker thread that opens it), not linked: it brings some twenty libraries of
// its own (its codecs, fluidsynth, jack, glib...) that the game never uses, and loaded with the
// program they would slow every start before its first frame, the loading of the GL driver after
// them included. A system without SDL_mixer then only runs silent.
struct Mixer {
    int (*openAudioDevice)(int, Uint16, int, int, const char*, int) = nullptr;
    int (*allocateChannels)(int) = nullptr;
    int (*masterVolume)(int) = nullptr;
    int (*haltChannel)(int) = nullptr;
    void (*freeChunk)(Mix_Chunk*) = nullptr;
    void (*closeAudio)() = nullptr;
    Mix_Chunk* (*quickLoadRaw)(Uint8*, Uint32) = nullptr;
    int (*volume)(int, int) = nullptr;
    int (*playChannelTimed)(int, Mix_Chunk*, int, int) = nullptr;
    void (*pause)(int) = nullptr;
    void (*resume)(int) = nullptr;
    int (*playing)(int) = nullptr;
};

#ifdef HOOKBRIDGE_MIXER_LINKED
Mixer loadMixer(std::string&) {
    return {Mix_OpenAudioDevice, Mix_AllocateChannels, Mix_MasterVolume, Mix_HaltChannel,      Mix_FreeChunk,
            Mix_CloseAudio,      Mix_QuickLoad_RAW,    Mix_Volume,       Mix_PlayChannelTimed, Mix_Pause,
            Mix_Resume,          Mix_Playing};
}
#else
Mixer loadMixer(std::string& problem) {
    void* library = openLateLibrary("SDL2_mixer", "SDL_mixer", problem);
    if (!library) return {};
    Mixer m;
    const bool all = findLateFunction(library, "Mix_OpenAudioDevice", m.openAudioDevice) &&
                     findLateFunction(library, "Mix_AllocateChannels", m.allocateChannels) &&
                     findLateFunction(library, "Mix_MasterVolume", m.masterVolume) &&
                     findLateFunction(library, "Mix_HaltChannel", m.haltChannel) &&
                     findLateFunction(library, "Mix_FreeChunk", m.freeChunk) &&
                     findLateFunction(library, "Mix_CloseAudio", m.closeAudio) &&
                     findLateFunction(library, "Mix_QuickLoad_RAW", m.quickLoadRaw) &&
                     findLateFunction(library, "Mix_Volume", m.volume) &&
                     findLateFunction(library, "Mix_PlayChannelTimed", m.playChannelTimed) &&
                     findLateFunction(library, "Mix_Pause", m.pause) &&
                     findLateFunction(library, "Mix_Resume", m.resume) &&
                     findLateFunction(library, "Mix_Playing", m.playing);
    if (!all) {
        problem = std::string("SDL_mixer lacks a function: ") + SDL_GetError();
        return {};
    }
    return m;
}
#endif

// Loaded once, by the first opening (whichever thread it runs on); a device exists only once it
// has, so the device's own calls find it loaded.
const Mixer* mixer(std::string& problem) {
    static std::string loadProblem;
    static const Mixer loaded = loadMixer(loadProblem);
    if (!loaded.openAudioDevice) {
        problem = loadProblem;
        return nullptr;
    }
    return &loaded;
}
const Mixer& mix() {
    std::string unused;
    return *mixer(unused);
}

constexpr int kFirstChannels = 16;
constexpr int kMostChannels = 256;
constexpr int kBufferFrames = 1024;  // about 23 ms at 44.1 kHz: short enough for taps to feel instant

bool openMixer(AudioFormat format, std::string& problem) {
    const Mixer* m = mixer(problem);
    if (!m) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problem = SDL_GetError();
        return false;
    }
    // No changes allowed: SDL converts for the hardware, so clips rendered at this layout play
    // as they are.
    if (m->openAudioDevice(format.frequency, AUDIO_S16SYS, format.channels, kBufferFrames, nullptr, 0) != 0) {
        problem = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

int mixVolume(float gain) {
    // Written as a negated test so that NaN also gives silence. With SDL_mixer's maximum of 128, a
    // gain of 0.5 becomes 64, and gains above 1 stay at 128.
    if (!(gain > 0.0f)) return 0;
    return static_cast<int>(std::clamp(std::lround(gain * MIX_MAX_VOLUME), 0L, static_cast<long>(MIX_MAX_VOLUME)));
}

}  // namespace

// The first failure is passed on to the dummy attempt, so problem is written only when both fail.
std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(std::string& problem) {
    std::string first;
    if (std::unique_ptr<SdlAudioDevice> device = openDefault(first)) return device;
    return openDummy(first, problem);
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::openDefault(std::string& problem) {
    if (!openMixer(AudioFormat{}, problem)) return nullptr;
    return opened();
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::openDummy(const std::string& firstProblem, std::string& problem) {
    // A machine without sound must still run the game: SDL's dummy driver takes the sound and
    // drops it, and everything else works as with a sound card.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    std::string second;
    if (!openMixer(AudioFormat{}, second)) {
        problem = "no sound device (" + firstProblem + "), and SDL's dummy driver failed too (" + second + ")";
        return nullptr;
    }
    Log::warning("No sound device (" + firstProblem + "); playing without sound");
    return opened();
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::opened() {
    const AudioFormat format;
    mix().allocateChannels(kFirstChannels);
    // The master stays at full level: group gains reach every channel through Mix_Volume.
    mix().masterVolume(MIX_MAX_VOLUME);
    const char* driver = SDL_GetCurrentAudioDriver();
    return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(driver ? driver : "sdl", format));
}

SdlAudioDevice::SdlAudioDevice(std::string driver, AudioFormat format)
    : driver_(std::move(driver)), format_(format), channels_(kFirstChannels, 0) {}

SdlAudioDevice::~SdlAudioDevice() {
    mix().haltChannel(-1);
    for (auto& [clip, chunk] : chunks_) mix().freeChunk(chunk.chunk);
    chunks_.clear();
    mix().closeAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioDevice::chunkFor(const AudioClipPtr& clip) {
    if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second.chunk;
    if (!(clip->format() == format_)) {
        Log::warning("Audio clip " + clip->path() + " was rendered for another sound layout and cannot play");
        return nullptr;
    }
    const std::vector<std::int16_t>& samples = clip->samples();
    // SDL_mixer only reads the samples; the clip kept beside the chunk keeps them alive.
    auto* bytes = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(samples.data()));
    Mix_Chunk* chunk = mix().quickLoadRaw(bytes, static_cast<Uint32>(samples.size() * sizeof(std::int16_t)));
    if (!chunk) {
        Log::warning("Audio clip " + clip->path() + " cannot be played: " + SDL_GetError());
        return nullptr;
    }
    chunks_[clip.get()] = Chunk{clip, chunk};
    return chunk;
}

int SdlAudioDevice::freeChannel() {
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i] == 0) return static_cast<int>(i);
    const int have = channelCount();
    if (have >= kMostChannels) return -1;
    const int now = mix().allocateChannels(std::min(kMostChannels, have * 2));
    channels_.resize(static_cast<std::size_t>(std::max(now, have)), 0);
    return now > have ? have : -1;
}

VoiceId SdlAudioDevice::start(const AudioClipPtr& clip, bool loop, float gain) {
    if (!clip) return 0;
    if (!(clip->format() == format_)) {
        Log::warning("Audio clip " + clip->path() + " was rendered for another sound layout and cannot play");
        return 0;
    }
    const VoiceId id = next_++;
    // A clip that already has a chunk skips the readiness check, since its samples were ready when
    // the chunk was made.
    if (!chunks_.count(clip.get()) && !clip->readySamples()) {
        waiting_[id] = Waiting{clip, loop, gain, false, 0.0};
        return id;
    }
    return play(id, clip, loop, gain) ? id : 0;
}

bool SdlAudioDevice::play(VoiceId id, const AudioClipPtr& clip, bool loop, float gain) {
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return false;
    const int channel = freeChannel();
    if (channel < 0) {
        Log::warning("All " + std::to_string(kMostChannels) + " sound channels are busy; " + clip->path() +
                     " does not play");
        return false;
    }
    // The level is set before the sound starts, so it never begins with a burst at full volume.
    mix().volume(channel, mixVolume(gain));
    if (mix().playChannelTimed(channel, chunk, loop ? -1 : 0, -1) < 0) {
        Log::warning("Audio clip " + clip->path() + " cannot be played: " + SDL_GetError());
        return false;
    }
    channels_[static_cast<std::size_t>(channel)] = id;
    voices_[id] = Voice{channel, false};
    return true;
}

void SdlAudioDevice::advance(double seconds) {
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        Waiting& w = it->second;
        w.waited += seconds;
        if (!w.clip->readySamples()) {
            ++it;
            continue;
        }
        const VoiceId id = it->first;
        // Moved out before the erase, which destroys the entry w refers to.
        const Waiting ready = std::move(w);
        it = waiting_.erase(it);
        // A one-shot that has waited 0.3 s is dropped against the 0.25 s limit. Its id is then in
        // neither map, so finished reports true for it.
        if (!ready.loop && ready.waited > kLatestOneShot) continue;  // too late to be the sound of anything
        if (play(id, ready.clip, ready.loop, ready.gain) && ready.paused) setPaused(id, true);
    }
}

void SdlAudioDevice::stop(VoiceId voice) {
    if (waiting_.erase(voice)) return;
    const auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    mix().haltChannel(it->second.channel);
    channels_[static_cast<std::size_t>(it->second.channel)] = 0;
    voices_.erase(it);
}

void SdlAudioDevice::setGain(VoiceId voice, float gain) {
    if (const auto w = waiting_.find(voice); w != waiting_.end()) w->second.gain = gain;
    if (const Voice* v = find(voice)) mix().volume(v->channel, mixVolume(gain));
}

void SdlAudioDevice::setPaused(VoiceId voice, bool paused) {
    if (const auto w = waiting_.find(voice); w != waiting_.end()) {
        w->second.paused = paused;
        return;
    }
    const auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.paused == paused) return;
    it->second.paused = paused;
    if (paused)
        mix().pause(it->second.channel);
    else
        mix().resume(it->second.channel);
}

bool SdlAudioDevice::finished(VoiceId voice) const {
    if (waiting_.count(voice)) return false;
    const Voice* v = find(voice);
    return !v || (!v->paused && mix().playing(v->channel) == 0);
}

const SdlAudioDevice::Voice* SdlAudioDevice::find(VoiceId voice) const {
    const auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

}  // namespace engine
