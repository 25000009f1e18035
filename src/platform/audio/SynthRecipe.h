#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine {

enum class Waveform { Square, Triangle, Sine, Saw, Noise };

// Attack and decay ramp the level up to 1 and down to the sustain level while a note is held;
// release fades it to silence after the note lets go. Seconds, sustain 0..1.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f;
    float release = 0.05f;
};

// One pitch of a note: a frequency in Hz, gliding to another over the held part of the note.
struct SynthPitch {
    float from = 440.0f;
    float to = 440.0f;
};

struct SynthNote {
    double startBeat = 0.0;
    double beats = 1.0;
    std::vector<SynthPitch> pitches;  // empty: a rest; several: a chord
};

// One line of the piece, played with one waveform and envelope.
struct SynthVoice {
    std::string name;
    Waveform wave = Waveform::Square;
    float duty = 0.5f;          // square: the share of the period spent high
    float volume = 0.5f;        // 0..1; a chord's pitches share it
    float pan = 0.0f;           // -1 left .. 1 right
    float gate = 0.9f;          // share of a note's length held before the release starts
    float lowpass = 0.0f;       // cut-off in Hz that softens the edges of the wave; 0: none
    float vibratoRate = 0.0f;   // Hz
    float vibratoDepth = 0.0f;  // semitones
    Envelope envelope;
    std::vector<SynthNote> notes;  // every repetition already laid out
    double beats = 0.0;            // the line's length, repetitions included
};

// A sound or a piece of music written as a small synthesiser score; a clip file holds one. The
// game's sounds are made from these when loaded, so no recorded sound ships with it.
//
// {"tempo": 132,            beats per minute (default 120; with 60 a beat is a second)
//  "volume": 0.8,           the whole piece, 0..1
//  "loop": true,            rendered to repeat seamlessly: tails past the end ring into the start
//  "length": 32,            beats (default: the longest voice)
//  "voices": [{
//     "name": "lead", "wave": "square" | "triangle" | "sine" | "saw" | "noise",
//     "duty": 0.25, "volume": 0.4, "pan": -0.2, "gate": 0.9, "lowpass": 3000,
//     "transpose": -12, "step": 0.5, "repeat": 4,
//     "envelope": {"attack": 0.01, "decay": 0.1, "sustain": 0.6, "release": 0.1},
//     "vibrato": {"rate": 5, "depth": 0.1},
//     "notes": "C5 E5 G5:1 r:1/2 C4+E4+G4:2 C6>C5:0.25 880:1"}]}
//
// Notes are tokens separated by spaces (a "|" reads as a bar line and is skipped): a pitch with
// an optional ":beats" (default: the voice's "step", itself 1 by default; "1/3" is allowed).
// A pitch is a name with octave ("C4", "F#3", "Bb5"; A4 is 440 Hz) or a frequency in Hz; "a+b"
// is a chord, "a>b" glides from a to b; "r" is a rest. For noise the pitch is how often a new
// random value is drawn per second, so higher notes hiss brighter. "notes" may also be a list
// of such strings, read one after the other.
struct SynthRecipe {
    double tempo = 120.0;
    float volume = 0.8f;
    bool loop = false;
    double lengthBeats = 0.0;
    std::vector<SynthVoice> voices;

    static constexpr double kLongestSeconds = 120.0;

    double secondsPerBeat() const { return 60.0 / tempo; }
    // The clip's length: the piece's beats for a loop, otherwise until the last release ends.
    double durationSeconds() const;

    // Reads and checks a recipe. On failure returns false and says which entry is wrong and why
    // ("voices[1] \"bass\": notes: token 5 \"H4\": ...").
    static bool parse(const nlohmann::json& doc, SynthRecipe& out, std::string& error);
};

}  // namespace engine
