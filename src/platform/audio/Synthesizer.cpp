#include "platform/audio/Synthesizer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Shorter edges than these click audibly at the start and end of a note.
constexpr double kShortestAttack = 0.001;
constexpr double kShortestRelease = 0.003;
constexpr float kPeak = 0.95f;  // a little headroom under full scale

// xorshift32: cheap, and the same noise on every machine.
class NoiseSource final {
public:
    explicit NoiseSource(std::uint32_t seed) : state_(seed ? seed : 0x6d2b79f5u) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ / 4294967295.0 * 2.0 - 1.0);
    }

private:
    std::uint32_t state_;
};

// Softens the step of a square or saw wave over one sample, which keeps high notes from
// sounding harsh (the alias tones of a hard step).
double polyBlep(double t, double dt) {
    if (dt >= 0.5) return 0.0;
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

class Oscillator final {
public:
    Oscillator(Waveform wave, float duty, std::uint32_t seed) : wave_(wave), duty_(duty), noise_(seed) {
        held_ = noise_.next();
    }

    // One sample at this frequency; dt is the frequency over the sample rate.
    float next(double dt) {
        const double out = sample(dt);
        phase_ += dt;
        if (phase_ >= 1.0) {
            phase_ -= std::floor(phase_);
            if (wave_ == Waveform::Noise) held_ = noise_.next();
        }
        return static_cast<float>(out);
    }

private:
    double sample(double dt) const {
        switch (wave_) {
            case Waveform::Sine:
                return std::sin(kTwoPi * phase_);
            case Waveform::Triangle:
                return 1.0 - 4.0 * std::abs(phase_ - 0.5);
            case Waveform::Saw:
                return 2.0 * phase_ - 1.0 - polyBlep(phase_, dt);
            case Waveform::Square: {
                double v = phase_ < duty_ ? 1.0 : -1.0;
                v += polyBlep(phase_, dt);
                v -= polyBlep(std::fmod(phase_ - duty_ + 1.0, 1.0), dt);
                return v - (2.0 * duty_ - 1.0);  // no offset for narrow pulses
            }
            case Waveform::Noise:
                return held_;
        }
        return 0.0;
    }

    Waveform wave_;
    double duty_;
    double phase_ = 0.0;
    float held_ = 0.0f;
    NoiseSource noise_;
};

// Level while the note is held: up through the attack, down through the decay, then sustain.
double heldLevel(const Envelope& e, double t) {
    const double attack = std::max<double>(e.attack, kShortestAttack);
    if (t < attack) return t / attack;
    t -= attack;
    if (t < e.decay) return 1.0 - (1.0 - e.sustain) * t / e.decay;
    return e.sustain;
}

struct Layout {
    double rate;
    double secondsPerBeat;
    std::size_t frames;
    bool loop;
};

void renderPitch(const SynthVoice& voice, const SynthNote& note, const SynthPitch& pitch, float amplitude,
                 std::uint32_t seed, const Layout& at, std::vector<float>& out) {
    const double held = note.beats * at.secondsPerBeat * voice.gate;
    const double release = std::max<double>(voice.envelope.release, kShortestRelease);
    const auto heldFrames = static_cast<std::size_t>(std::ceil(held * at.rate));
    const auto frames = static_cast<std::size_t>(std::ceil((held + release) * at.rate));
    const auto start = static_cast<std::size_t>(std::llround(note.startBeat * at.secondsPerBeat * at.rate));
    const double glidePerFrame = heldFrames > 0 ? std::pow(pitch.to / pitch.from, 1.0 / heldFrames) : 1.0;
    const double releaseFrom = heldLevel(voice.envelope, held);

    Oscillator osc(voice.wave, voice.duty, seed);
    double frequency = pitch.from;
    for (std::size_t i = 0; i < frames; ++i) {
        std::size_t index = start + i;
        if (at.loop) index %= at.frames;
        if (index >= out.size()) break;
        const double t = static_cast<double>(i) / at.rate;
        const double level = t < held ? heldLevel(voice.envelope, t) : releaseFrom * (1.0 - (t - held) / release);
        double f = frequency;
        if (voice.vibratoDepth > 0.0f)
            f *= std::exp2(voice.vibratoDepth * std::sin(kTwoPi * voice.vibratoRate * t) / 12.0);
        out[index] += osc.next(f / at.rate) * static_cast<float>(std::max(0.0, level)) * amplitude;
        if (i < heldFrames) frequency *= glidePerFrame;
    }
}

// One pole: enough to round off a square lead. A loop is filtered twice so that its first
// samples continue from its last ones.
void lowpass(std::vector<float>& samples, float cutoff, double rate, bool loop) {
    if (cutoff <= 0.0f) return;
    const auto a = static_cast<float>(1.0 - std::exp(-kTwoPi * cutoff / rate));
    float y = 0.0f;
    if (loop)
        for (float x : samples) y += a * (x - y);
    for (float& x : samples) x = y += a * (x - y);
}

std::vector<float> renderVoice(const SynthVoice& voice, std::size_t voiceIndex, const Layout& at) {
    std::vector<float> out(at.frames, 0.0f);
    for (std::size_t n = 0; n < voice.notes.size(); ++n) {
        const SynthNote& note = voice.notes[n];
        // A chord shares the voice's level so that it is not louder than a single note by much.
        const float amplitude = voice.volume / std::sqrt(static_cast<float>(note.pitches.size()));
        for (std::size_t p = 0; p < note.pitches.size(); ++p) {
            const auto seed = static_cast<std::uint32_t>(0x9e3779b9u * (voiceIndex + 1) + 7919u * n + 104729u * p);
            renderPitch(voice, note, note.pitches[p], amplitude, seed, at, out);
        }
    }
    lowpass(out, voice.lowpass, at.rate, at.loop);
    return out;
}

}  // namespace

std::size_t Synthesizer::frameCount(const SynthRecipe& recipe, AudioFormat format) {
    return std::max<std::size_t>(1,
                                 static_cast<std::size_t>(std::llround(recipe.durationSeconds() * format.frequency)));
}

std::vector<std::int16_t> Synthesizer::render(const SynthRecipe& recipe, AudioFormat format) {
    const Layout at{static_cast<double>(format.frequency), recipe.secondsPerBeat(), frameCount(recipe, format),
                    recipe.loop};
    const int channels = std::clamp(format.channels, 1, 2);
    std::vector<float> mix(at.frames * channels, 0.0f);
    for (std::size_t v = 0; v < recipe.voices.size(); ++v) {
        const SynthVoice& voice = recipe.voices[v];
        const std::vector<float> line = renderVoice(voice, v, at);
        // Equal power, with the centre at full level on both sides.
        const double angle = (voice.pan + 1.0) * kTwoPi / 8.0;
        const float gains[2] = {static_cast<float>(std::cos(angle) * std::sqrt(2.0)),
                                static_cast<float>(std::sin(angle) * std::sqrt(2.0))};
        for (std::size_t i = 0; i < at.frames; ++i)
            for (int c = 0; c < channels; ++c) mix[i * channels + c] += line[i] * (channels == 1 ? 1.0f : gains[c]);
    }

    float peak = 0.0f;
    for (float s : mix) peak = std::max(peak, std::abs(s));
    float gain = recipe.volume;
    if (peak * gain > kPeak) gain = kPeak / peak;

    std::vector<std::int16_t> pcm(at.frames * format.channels, 0);
    for (std::size_t i = 0; i < at.frames; ++i)
        for (int c = 0; c < format.channels; ++c) {
            const float s = mix[i * channels + std::min(c, channels - 1)] * gain;
            pcm[i * format.channels + c] =
                static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        }
    return pcm;
}

}  // namespace engine
