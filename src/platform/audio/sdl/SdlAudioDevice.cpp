/*
 * Plays clips on SDL_mixer channels and keeps its own record of which voice holds which channel. A
 * voice sits in at most one of two maps: start puts it in waiting_ while its clip's samples are
 * not ready, otherwise play gives it a channel and an entry in voices_. Calls to advance move
 * voices from the first map to the second, so late clips are heard only if it keeps being called.
 * A channel is handed back only by stop, even when its sound has already ended.
 */
#include "platform/audio/sdl/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"

namespace engine {

namespace {

constexpr int kFirstChannels = 16;
constexpr int kMostChannels = 256;
constexpr int kBufferFrames = 1024;  // about 23 ms at 44.1 kHz: short enough for taps to feel instant

bool openMixer(AudioFormat format, std::string& problem) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problem = SDL_GetError();
        return false;
    }
    // No changes allowed: SDL converts for the hardware, so clips rendered at this layout play
    // as they are.
    if (Mix_OpenAudioDevice(format.frequency, AUDIO_S16SYS, format.channels, kBufferFrames, nullptr, 0) != 0) {
        problem = Mix_GetError();
        // SDL counts subsystem starts, so the one above is undone here; a second attempt with
        // another driver then begins afresh.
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
    // Must match the size the constructor gives channels_, since an index there is used directly
    // as a mixer channel number.
    Mix_AllocateChannels(kFirstChannels);
    // The master stays at full level: group gains reach every channel through Mix_Volume.
    Mix_MasterVolume(MIX_MAX_VOLUME);
    const char* driver = SDL_GetCurrentAudioDriver();
    return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(driver ? driver : "sdl", format));
}

SdlAudioDevice::SdlAudioDevice(std::string driver, AudioFormat format)
    : driver_(std::move(driver)), format_(format), channels_(kFirstChannels, 0) {}

SdlAudioDevice::~SdlAudioDevice() {
    // The order matters: nothing may still be playing when the chunks are freed, and the clips
    // that own the samples are released only after that, with the mixer still open.
    Mix_HaltChannel(-1);
    for (auto& [clip, chunk] : chunks_) Mix_FreeChunk(chunk.chunk);
    chunks_.clear();
    Mix_CloseAudio();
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
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(samples.size() * sizeof(std::int16_t)));
    if (!chunk) {
        Log::warning("Audio clip " + clip->path() + " cannot be played: " + Mix_GetError());
        return nullptr;
    }
    // Holding the clip also keeps its address from being reused, so the raw pointer stays a valid
    // key until the destructor clears the map.
    chunks_[clip.get()] = Chunk{clip, chunk};
    return chunk;
}

int SdlAudioDevice::freeChannel() {
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i] == 0) return static_cast<int>(i);
    const int have = channelCount();
    if (have >= kMostChannels) return -1;
    // Doubles the channels up to the limit. With all 16 taken it asks for 32 and returns 16, the
    // first new index; if the mixer grants no more, the result is -1.
    const int now = Mix_AllocateChannels(std::min(kMostChannels, have * 2));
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
    Mix_Volume(channel, mixVolume(gain));
    // SDL_mixer counts extra repeats: -1 loops without end, 0 plays once. The channel is booked
    // only after this succeeds, so a failure leaves it free.
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        Log::warning("Audio clip " + clip->path() + " cannot be played: " + Mix_GetError());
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
    // A waiting voice has no channel yet, so forgetting it is enough to keep it from starting.
    if (waiting_.erase(voice)) return;
    const auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Mix_HaltChannel(it->second.channel);
    channels_[static_cast<std::size_t>(it->second.channel)] = 0;
    voices_.erase(it);
}

void SdlAudioDevice::setGain(VoiceId voice, float gain) {
    // The stored gain is what play uses once the clip is ready.
    if (const auto w = waiting_.find(voice); w != waiting_.end()) w->second.gain = gain;
    if (const Voice* v = find(voice)) Mix_Volume(v->channel, mixVolume(gain));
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
        Mix_Pause(it->second.channel);
    else
        Mix_Resume(it->second.channel);
}

bool SdlAudioDevice::finished(VoiceId voice) const {
    if (waiting_.count(voice)) return false;
    const Voice* v = find(voice);
    // An unknown id counts as finished, whether stopped, dropped or never started. A paused voice
    // does not, whatever the mixer reports for its channel.
    return !v || (!v->paused && Mix_Playing(v->channel) == 0);
}

const SdlAudioDevice::Voice* SdlAudioDevice::find(VoiceId voice) const {
    const auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

}  // namespace engine
