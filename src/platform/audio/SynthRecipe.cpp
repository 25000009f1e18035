/*
 * Turns a JSON score into a checked SynthRecipe whose notes have absolute start beats, and works
 * out how long the piece lasts. SynthRecipe::parse reads the top-level entries, then readVoices
 * hands each voice to readVoice, which reaches through readNotes and parseToken down to single
 * pitches and lengths. The reading helpers return an error text that is empty on success; the next
 * step runs only while it is empty, so the first fault found is the one reported, and outer levels
 * put its place in front. Order matters: the length is settled once the voices are laid out, and
 * the duration is tested after that.
 */
#include "platform/audio/SynthRecipe.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string_view>

namespace engine {

namespace {

using nlohmann::json;

constexpr std::size_t kMostVoices = 16;
// Counted over all voices together, with repetitions laid out.
constexpr std::size_t kMostNotes = 20000;
constexpr float kLowestHz = 1.0f;
constexpr float kHighestHz = 50000.0f;

std::string inMarks(std::string_view s) { return "\"" + std::string(s) + "\""; }

// A misspelt key would otherwise be ignored silently and the sound would quietly differ.
std::string unknownKey(const json& object, std::initializer_list<std::string_view> known) {
    for (const auto& [key, value] : object.items())
        if (std::find(known.begin(), known.end(), key) == known.end()) return "unknown entry " + inMarks(key);
    return {};
}

// An absent key is no error and leaves `out` at the caller's default; a refused value leaves it
// alone too.
std::string readNumber(const json& object, const char* key, double lowest, double highest, double& out) {
    const auto it = object.find(key);
    if (it == object.end()) return {};
    if (!it->is_number()) return std::string(key) + ": expected a number";
    const double v = it->get<double>();
    // Written as a negated range test so that a NaN, for which both comparisons are false, would
    // be refused as well.
    if (!(v >= lowest && v <= highest)) return fmt::format("{}: {} is outside {} to {}", key, v, lowest, highest);
    out = v;
    return {};
}

std::string readFloat(const json& object, const char* key, double lowest, double highest, float& out) {
    // Starts from the current value, so that an absent key writes the same number back.
    double v = out;
    std::string e = readNumber(object, key, lowest, highest, v);
    out = static_cast<float>(v);
    return e;
}

std::string readWave(const json& voice, Waveform& out) {
    const auto it = voice.find("wave");
    // Unlike the numeric settings, the wave must be given, although a SynthVoice starts out with
    // one.
    if (it == voice.end()) return "wave: missing (square, triangle, sine, saw or noise)";
    if (!it->is_string()) return "wave: expected a name";
    static const std::pair<std::string_view, Waveform> names[] = {{"square", Waveform::Square},
                                                                  {"triangle", Waveform::Triangle},
                                                                  {"sine", Waveform::Sine},
                                                                  {"saw", Waveform::Saw},
                                                                  {"noise", Waveform::Noise}};
    for (const auto& [name, wave] : names)
        if (name == it->get<std::string>()) {
            out = wave;
            return {};
        }
    return "wave: " + inMarks(it->get<std::string>()) + " is none of square, triangle, sine, saw, noise";
}

std::string readEnvelope(const json& voice, Envelope& out) {
    const auto it = voice.find("envelope");
    if (it == voice.end()) return {};
    if (!it->is_object()) return "envelope: expected {\"attack\", \"decay\", \"sustain\", \"release\"}";
    std::string e = unknownKey(*it, {"attack", "decay", "sustain", "release"});
    // Each entry goes straight into `out`, so {"attack": 0.2} changes the attack alone and the
    // other three keep their defaults.
    if (e.empty()) e = readFloat(*it, "attack", 0.0, 10.0, out.attack);
    if (e.empty()) e = readFloat(*it, "decay", 0.0, 10.0, out.decay);
    if (e.empty()) e = readFloat(*it, "sustain", 0.0, 1.0, out.sustain);
    if (e.empty()) e = readFloat(*it, "release", 0.0, 10.0, out.release);
    return e.empty() ? e : "envelope: " + e;
}

std::string readVibrato(const json& voice, SynthVoice& out) {
    const auto it = voice.find("vibrato");
    if (it == voice.end()) return {};
    if (!it->is_object()) return "vibrato: expected {\"rate\", \"depth\"}";
    std::string e = unknownKey(*it, {"rate", "depth"});
    if (e.empty()) e = readFloat(*it, "rate", 0.0, 50.0, out.vibratoRate);
    if (e.empty()) e = readFloat(*it, "depth", 0.0, 12.0, out.vibratoDepth);
    return e.empty() ? e : "vibrato: " + e;
}

// Accepts only text that is one finite number from its first character to its last: "2x" and "inf"
// are refused.
bool parseDouble(std::string_view text, double& out) {
    if (text.empty()) return false;
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 17000
    // The browser build's libc++ reads no floating-point numbers with from_chars. strtod (the
    // browser's "C" locale) reads what from_chars reads, and more: spaces, a '+', hexadecimal,
    // which are refused here as from_chars refuses them.
    const char first = text.front();
    if (!(first == '-' || first == '.' || (first >= '0' && first <= '9'))) return false;
    if (text.find_first_of("xX") != std::string_view::npos) return false;
    // strtod needs a terminating zero, which a view into a longer token does not have.
    const std::string copy(text);
    char* stop = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a stale value would
    // fail a good number.
    errno = 0;
    out = std::strtod(copy.c_str(), &stop);
    return errno == 0 && stop == copy.c_str() + copy.size() && std::isfinite(out);
#else
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // from_chars reports success even if it stops early, so ptr must also have reached the end.
    return ec == std::errc{} && ptr == end && std::isfinite(out);
#endif
}

// "C4", "F#3", "Bb5": equal temperament around A4 = 440 Hz.
bool noteFrequency(std::string_view name, float& hz) {
    // Semitones above C, not above A, because the octave number changes at C.
    static constexpr int semitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return false;
    int semitone = semitones[name[0] - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        --semitone;
        ++i;
    }
    // The length test must come first: "C#" leaves i at 2, past the last character, and name[i] is
    // then not read.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return false;
    // "A4" gives (4 + 1) * 12 + 9 = 69, so the exponent is 0 and the result 440 Hz. "Cb4" has
    // semitone -1 and gives 59, the same as "B3".
    const int midi = (name[i] - '0' + 1) * 12 + semitone;
    hz = static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0));
    return true;
}

std::string parseFrequency(std::string_view text, int transpose, float& hz) {
    double number = 0.0;
    if (parseDouble(text, number)) {
        hz = static_cast<float>(number);
    } else if (!noteFrequency(text, hz)) {
        return inMarks(text) + " is neither a note (A to G, # or b, octave 0 to 9) nor a frequency in Hz";
    }
    // Applies to plain frequencies as well as names: "880" with a transpose of -12 becomes 440 Hz.
    hz *= static_cast<float>(std::pow(2.0, transpose / 12.0));
    // Tested after transposing, so a pitch that is in range as written can still be refused: "G9"
    // is about 12544 Hz, and 48 semitones up makes it sixteen times that. Zero and negative
    // numbers, which parseDouble lets through, stop here.
    if (!(hz >= kLowestHz && hz <= kHighestHz))
        return fmt::format("{} is {} Hz, outside {} to {}", inMarks(text), hz, kLowestHz, kHighestHz);
    return {};
}

std::string parsePitch(std::string_view text, int transpose, SynthPitch& out) {
    const std::size_t arrow = text.find('>');
    // Without a '>' arrow is npos, and substr then takes the whole text.
    std::string e = parseFrequency(text.substr(0, arrow), transpose, out.from);
    if (!e.empty()) return e;
    if (arrow == std::string_view::npos) {
        out.to = out.from;
        return {};
    }
    return parseFrequency(text.substr(arrow + 1), transpose, out.to);
}

// "2", "0.5" or "1/3".
std::string parseBeats(std::string_view text, double& beats) {
    const std::size_t slash = text.find('/');
    double top = 0.0, bottom = 1.0;
    const bool ok = slash == std::string_view::npos
                        ? parseDouble(text, top)
                        : parseDouble(text.substr(0, slash), top) && parseDouble(text.substr(slash + 1), bottom);
    // "1/3" gives top 1 and bottom 3; without a slash bottom stays 1. The test on bottom comes
    // before the division, so "1/0" is refused. A second slash ends up in the bottom part, which
    // then fails to parse.
    if (!ok || bottom <= 0.0) return "length " + inMarks(text) + " is not a number of beats";
    beats = top / bottom;
    if (!(beats > 0.0 && beats <= 1000.0)) return "length " + inMarks(text) + " is not above 0";
    return {};
}

std::string parseToken(std::string_view token, double step, int transpose, SynthNote& note) {
    const std::size_t colon = token.find(':');
    note.beats = step;
    if (colon != std::string_view::npos)
        if (std::string e = parseBeats(token.substr(colon + 1), note.beats); !e.empty()) return e;
    const std::string_view pitches = token.substr(0, colon);
    // A rest returns with its length set and no pitches, which is how readNotes tells it from a
    // sounding note.
    if (pitches == "r" || pitches == "-") return {};
    std::size_t start = 0;
    for (;;) {
        const std::size_t plus = pitches.find('+', start);
        SynthPitch pitch;
        // For the last pitch plus is npos, and substr cuts the oversized count at the end of the
        // text. A stray '+', as in "C4+", leaves an empty pitch, which parseFrequency refuses.
        if (std::string e = parsePitch(pitches.substr(start, plus - start), transpose, pitch); !e.empty()) return e;
        note.pitches.push_back(pitch);
        if (plus == std::string_view::npos) return {};
        start = plus + 1;
    }
}

// The tokens are views into `text`, so the string behind it must outlive them; readNotes keeps its
// strings in `lines` for that.
std::vector<std::string_view> splitTokens(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == '|')) ++i;
        const std::size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '|') ++i;
        // Separators at the very end leave i equal to start, and no empty token is added.
        if (i > start) tokens.push_back(text.substr(start, i - start));
    }
    return tokens;
}

std::string readNotes(const json& voice, double step, int transpose, SynthVoice& out) {
    const auto it = voice.find("notes");
    if (it == voice.end()) return "notes: missing";
    std::vector<std::string> lines;
    if (it->is_string()) {
        lines.push_back(it->get<std::string>());
    } else if (it->is_array()) {
        for (const json& line : *it) {
            if (!line.is_string()) return "notes: expected strings of notes";
            lines.push_back(line.get<std::string>());
        }
    } else {
        return "notes: expected a string of notes or a list of them";
    }
    // Runs on across all the lines, so a list of strings plays as one long string. With a step of
    // 1, "C4 r:1/2 E4" starts its notes at beats 0 and 1.5 and ends at 2.5.
    double cursor = 0.0;
    int index = 0;
    for (const std::string& line : lines) {
        for (std::string_view token : splitTokens(line)) {
            SynthNote note;
            note.startBeat = cursor;
            if (std::string e = parseToken(token, step, transpose, note); !e.empty())
                return fmt::format("notes: token {} {}: {}", index + 1, inMarks(token), e);
            cursor += note.beats;
            ++index;
            // A rest has already moved the cursor and the token index, so it needs no entry of its
            // own.
            if (!note.pitches.empty()) out.notes.push_back(std::move(note));
        }
    }
    // index counts rests too, so a voice made only of rests is accepted.
    if (index == 0) return "notes: no notes";
    out.beats = cursor;
    return {};
}

void repeatNotes(SynthVoice& voice, int times) {
    // Fixed before the loop, because voice.notes grows while it is being read.
    const std::size_t once = voice.notes.size();
    for (int r = 1; r < times; ++r)
        for (std::size_t i = 0; i < once; ++i) {
            // Copied out first and shifted by whole lengths of the line: with 4 beats and 3 times,
            // a note at beat 1 also plays at 5 and 9.
            SynthNote copy = voice.notes[i];
            copy.startBeat += voice.beats * r;
            voice.notes.push_back(std::move(copy));
        }
    // Must come last, since the loop above needs the length of a single pass; here 4 beats become
    // 12.
    voice.beats *= times;
}

std::string readVoice(const json& j, SynthVoice& voice) {
    if (!j.is_object()) return "expected an object";
    std::string e = unknownKey(j, {"name", "wave", "duty", "volume", "pan", "gate", "lowpass", "transpose", "step",
                                   "repeat", "envelope", "vibrato", "notes"});
    if (auto it = j.find("name"); e.empty() && it != j.end()) {
        if (!it->is_string()) return "name: expected a string";
        voice.name = it->get<std::string>();
    }
    double step = 1.0, transpose = 0.0, repeat = 1.0;
    if (e.empty()) e = readWave(j, voice.wave);
    if (e.empty()) e = readFloat(j, "duty", 0.05, 0.95, voice.duty);
    if (e.empty()) e = readFloat(j, "volume", 0.0, 1.0, voice.volume);
    if (e.empty()) e = readFloat(j, "pan", -1.0, 1.0, voice.pan);
    if (e.empty()) e = readFloat(j, "gate", 0.01, 1.0, voice.gate);
    if (e.empty()) e = readFloat(j, "lowpass", 0.0, 20000.0, voice.lowpass);
    if (e.empty()) e = readNumber(j, "transpose", -48.0, 48.0, transpose);
    if (e.empty()) e = readNumber(j, "step", 1.0 / 64.0, 64.0, step);
    if (e.empty()) e = readNumber(j, "repeat", 1.0, 256.0, repeat);
    // Both are read as doubles, so 2.0 passes and 2.5 is refused here instead of being cut to 2 by
    // the casts below.
    if (e.empty() && (std::nearbyint(transpose) != transpose || std::nearbyint(repeat) != repeat))
        e = "transpose and repeat are whole numbers";
    if (e.empty()) e = readEnvelope(j, voice.envelope);
    if (e.empty()) e = readVibrato(j, voice);
    if (e.empty()) e = readNotes(j, step, static_cast<int>(transpose), voice);
    if (!e.empty()) return e;
    // Needs the notes and beats that readNotes has just filled in.
    repeatNotes(voice, static_cast<int>(repeat));
    return {};
}

// Also called for an entry that failed to read, so it checks again that there is an object with a
// string for a name.
std::string voiceName(std::size_t index, const json& j) {
    std::string name = "voices[" + std::to_string(index) + "]";
    if (j.is_object())
        if (auto it = j.find("name"); it != j.end() && it->is_string()) name += " " + inMarks(it->get<std::string>());
    return name;
}

std::string readVoices(const json& doc, SynthRecipe& out) {
    const auto it = doc.find("voices");
    if (it == doc.end() || !it->is_array() || it->empty()) return "voices: expected a list of at least one voice";
    if (it->size() > kMostVoices) return fmt::format("voices: at most {} voices", kMostVoices);
    std::size_t notes = 0;
    for (std::size_t i = 0; i < it->size(); ++i) {
        SynthVoice voice;
        if (std::string e = readVoice((*it)[i], voice); !e.empty()) return voiceName(i, (*it)[i]) + ": " + e;
        // Taken after readVoice, so a line of 100 notes with a repeat of 4 counts as 400.
        notes += voice.notes.size();
        if (notes > kMostNotes) return fmt::format("voices: more than {} notes in all", kMostNotes);
        out.voices.push_back(std::move(voice));
    }
    return {};
}

std::string checkLength(const json& doc, SynthRecipe& out) {
    double longest = 0.0;
    for (const SynthVoice& v : out.voices) longest = std::max(longest, v.beats);
    // Asks the document and not lengthBeats, so that a length counts as given only when its entry
    // is there.
    if (!doc.contains("length")) {
        out.lengthBeats = longest;
        return {};
    }
    for (std::size_t i = 0; i < out.voices.size(); ++i)
        if (out.voices[i].beats > out.lengthBeats + 1e-9)
            return fmt::format("{}: {} beats long, longer than the piece's length of {}",
                               voiceName(i, doc["voices"][i]), out.voices[i].beats, out.lengthBeats);
    return {};
}

}  // namespace

double SynthRecipe::durationSeconds() const {
    const double spb = secondsPerBeat();
    // A loop's tails ring into its start and add no time.
    if (loop) return lengthBeats * spb;
    double end = lengthBeats * spb;
    for (const SynthVoice& v : voices)
        for (const SynthNote& n : v.notes)
            end = std::max(end, (n.startBeat + n.beats * v.gate) * spb + v.envelope.release);
    return end;
}

bool SynthRecipe::parse(const json& doc, SynthRecipe& out, std::string& error) {
    // Clears what an earlier parse left, so absent entries get their defaults. After a failure
    // `out` may hold part of the recipe.
    out = SynthRecipe{};
    if (!doc.is_object()) {
        error = "a clip recipe is one object with \"voices\"";
        return false;
    }
    error = unknownKey(doc, {"tempo", "volume", "loop", "length", "voices"});
    if (error.empty()) error = readNumber(doc, "tempo", 20.0, 400.0, out.tempo);
    if (error.empty()) error = readFloat(doc, "volume", 0.0, 1.0, out.volume);
    if (error.empty()) error = readNumber(doc, "length", 1.0 / 64.0, 10000.0, out.lengthBeats);
    if (auto it = doc.find("loop"); error.empty() && it != doc.end()) {
        if (it->is_boolean())
            out.loop = it->get<bool>();
        else
            error = "loop: expected true or false";
    }
    if (error.empty()) error = readVoices(doc, out);
    if (error.empty()) error = checkLength(doc, out);
    // Has to follow checkLength, which fills in lengthBeats when the document gives no length.
    if (error.empty() && out.durationSeconds() > kLongestSeconds)
        error = fmt::format("the piece lasts {:.1f} s, longer than {} s", out.durationSeconds(), kLongestSeconds);
    return error.empty();
}

}  // namespace engine
