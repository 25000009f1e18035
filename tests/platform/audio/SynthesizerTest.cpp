/*
 * Renders small JSON recipes to 16-bit samples and measures the result, and checks how recipe text
 * becomes voices, notes and error messages. Recipes that should be accepted go through parse, and
 * most then through Synthesizer::render; the tests judge the samples by their count, their
 * loudness over a range and their zero crossings, or read the parsed notes directly. Expected
 * numbers follow from tempo, beats and sample rate, so changing a recipe string means working out
 * its sample offsets again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/audio/SynthRecipe.h"
#include "platform/audio/Synthesizer.h"

using engine::AudioFormat;
using engine::Synthesizer;
using engine::SynthRecipe;

namespace {

// A refused recipe is reported as a failure but still returned, because EXPECT does not stop a
// helper; the test then goes on with whatever was filled in. Text that is not JSON throws before
// the recipe reader sees it.
SynthRecipe parse(const std::string& json) {
    SynthRecipe recipe;
    std::string error;
    EXPECT_TRUE(SynthRecipe::parse(nlohmann::json::parse(json), recipe, error)) << error;
    return recipe;
}

// Loudness where 1.0 is about full scale. The range counts samples, not frames, so stereo input
// mixes both channels, and it must not be empty or the division gives NaN.
double rms(const std::vector<std::int16_t>& pcm, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(pcm[i]) * pcm[i];
    return std::sqrt(sum / static_cast<double>(to - from)) / 32767.0;
}

// Upward zero crossings of one channel, per second: the pitch of a plain sine.
double measuredFrequency(const std::vector<std::int16_t>& pcm, int channels, int rate, double from, double to) {
    const auto first = static_cast<std::size_t>(from * rate), last = static_cast<std::size_t>(to * rate);
    int crossings = 0;
    // Starts one past the first frame because each step looks back one; with from at 0 the index
    // would otherwise go below the buffer.
    for (std::size_t i = first + 1; i < last; ++i)
        if (pcm[(i - 1) * channels] < 0 && pcm[i * channels] >= 0) ++crossings;
    // Over the 0.8 s windows used below, 440 Hz gives about 352 crossings, and one more or less
    // shifts the result by 1.25 Hz, which the tolerance of 3 Hz allows for.
    return crossings / (to - from);
}

TEST(SynthesizerTest, RendersNonSilentPcmOfTheRecipesLength) {
    // Two beats at 120 bpm are one second; the release rings on after a one-shot, not after a loop.
    const std::string voices = R"("voices": [{"wave": "square", "gate": 1,
        "envelope": {"attack": 0.01, "decay": 0.1, "sustain": 0.5, "release": 0.25}, "notes": "C4 E4"}])";
    const SynthRecipe once = parse("{\"tempo\": 120, " + voices + "}");
    const SynthRecipe loop = parse("{\"tempo\": 120, \"loop\": true, " + voices + "}");
    const AudioFormat stereo{44100, 2}, mono{22050, 1};

    EXPECT_DOUBLE_EQ(once.durationSeconds(), 1.25);
    // 1.25 s at 44100 frames per second is 55125 frames, each holding one sample per channel.
    EXPECT_EQ(Synthesizer::render(once, stereo).size(), std::size_t{55125} * 2);
    EXPECT_EQ(Synthesizer::render(once, mono).size(), std::size_t{27563});  // 1.25 s at 22.05 kHz, rounded
    const std::vector<std::int16_t> pcm = Synthesizer::render(loop, stereo);
    ASSERT_EQ(pcm.size(), std::size_t{44100} * 2) << "a loop is exactly its beats long";

    EXPECT_GT(rms(pcm, 0, pcm.size()), 0.05);
    // Half of the 88200 samples is frame 22050, or 0.5 s, exactly where E4 begins at 120 bpm.
    EXPECT_GT(rms(pcm, pcm.size() / 2, pcm.size()), 0.05) << "the second note sounds too";
}

TEST(SynthesizerTest, ALoopsLastReleaseRingsIntoItsStart) {
    // At 60 bpm a beat is one second: silence, then A4 until 2.0 s. Its release would run to 2.25
    // s, past the end of the loop, so it is heard from 0 to 0.25 s instead.
    const SynthRecipe loop = parse(R"({"tempo": 60, "loop": true, "voices": [{"wave": "sine", "gate": 1,
        "envelope": {"release": 0.25}, "notes": "r:1 A4:1"}]})");
    const AudioFormat format{44100, 1};
    const std::vector<std::int16_t> pcm = Synthesizer::render(loop, format);
    ASSERT_EQ(pcm.size(), 88200u);
    EXPECT_GT(rms(pcm, 0, 4410), 0.05) << "the tail of the note before the seam";
    // Samples 13230 to 44100 are 0.3 s to 1.0 s, after the wrapped tail and before the note.
    // Comparing with exactly 0.0 works because a sum of zero samples has no rounding.
    EXPECT_EQ(rms(pcm, 13230, 44100), 0.0) << "then the rest is silent";
}

TEST(SynthesizerTest, NotesHaveTheirPitchAndGlide) {
    const SynthRecipe tone = parse(R"({"tempo": 60, "voices": [{"wave": "sine", "gate": 1,
        "envelope": {"sustain": 1}, "notes": "A4:1 C5:1 A3>A5:1 440:1"}]})");
    const AudioFormat format{44100, 1};
    const std::vector<std::int16_t> pcm = Synthesizer::render(tone, format);
    // Each window stays 0.1 s away from where notes meet, so that neighbouring notes do not
    // disturb the count.
    EXPECT_NEAR(measuredFrequency(pcm, 1, format.frequency, 0.1, 0.9), 440.0, 3.0);
    EXPECT_NEAR(measuredFrequency(pcm, 1, format.frequency, 1.1, 1.9), 523.25, 3.0);
    // An exponential glide from 220 to 880 Hz passes 440 Hz at its middle.
    EXPECT_LT(measuredFrequency(pcm, 1, format.frequency, 2.05, 2.25), 300.0);
    // Rising as 220 * 4^t, the glide averages about 272 Hz in the early window and 717 Hz in this
    // one. A linear glide would average 319 Hz in the early window and fail there.
    EXPECT_GT(measuredFrequency(pcm, 1, format.frequency, 2.75, 2.95), 600.0);
    EXPECT_NEAR(measuredFrequency(pcm, 1, format.frequency, 3.1, 3.9), 440.0, 3.0) << "a number is a frequency";
}

TEST(SynthesizerTest, StackedVoicesNeverClipAndTheResultIsTheSameEveryTime) {
    // Four square notes, a saw and noise, all at volume 1, add up to far more than 16 bits hold,
    // so the renderer has to scale the mix down.
    const SynthRecipe loud = parse(R"({"volume": 1, "voices": [
        {"wave": "square", "volume": 1, "notes": "C3+E3+G3+C4:4"},
        {"wave": "saw", "volume": 1, "notes": "C2:4"},
        {"wave": "noise", "volume": 1, "notes": "8000:4"}]})");
    const std::vector<std::int16_t> pcm = Synthesizer::render(loud, AudioFormat{});
    int peak = 0;
    for (std::int16_t s : pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_LE(peak, 31200) << "kept under full scale";
    EXPECT_GT(peak, 30000) << "and turned down only as far as needed";
    EXPECT_EQ(Synthesizer::render(loud, AudioFormat{}), pcm) << "the noise is seeded";
}

TEST(SynthesizerTest, RepeatTransposeStepAndRestsLayOutTheLine) {
    // A note without a length takes the step of 0.5 beat and a bar line takes no time. One pass is
    // 0.5 + 0.5 + 1/3 + 2/3 = 2 beats with three notes, so three passes give 6 beats and nine
    // notes.
    const SynthRecipe r = parse(R"({"voices": [{"wave": "triangle", "step": 0.5, "repeat": 3, "transpose": 12,
        "notes": ["A3 r", "A3:1/3 | A3:2/3"]}]})");
    ASSERT_EQ(r.voices.size(), 1u);
    const engine::SynthVoice& v = r.voices[0];
    EXPECT_DOUBLE_EQ(v.beats, 6.0);
    ASSERT_EQ(v.notes.size(), 9u) << "rests take time but make no note";
    EXPECT_DOUBLE_EQ(v.notes[1].startBeat, 1.0);
    EXPECT_NEAR(v.notes[2].startBeat, 1.0 + 1.0 / 3.0, 1e-12);
    EXPECT_DOUBLE_EQ(v.notes[3].startBeat, 2.0);
    // Twelve semitones up doubles A3 from 220 to 440 Hz.
    EXPECT_NEAR(v.notes[0].pitches[0].from, 440.0f, 0.01f);
    EXPECT_DOUBLE_EQ(r.lengthBeats, 6.0);
}

TEST(SynthesizerTest, BrokenRecipesSayWhichEntryIsWrong) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Voices are counted from 0 but note tokens from 1, and a voice's name follows its index when
    // it has one. In the last case a beat at tempo 20 lasts 3 s, so 100 beats come to 300 s.
    const Case cases[] = {
        {R"([1, 2])", "a clip recipe is one object with \"voices\""},
        {R"({"voices": []})", "voices: expected a list of at least one voice"},
        {R"({"tempo": 0, "voices": [{"wave": "sine", "notes": "C4"}]})", "tempo: 0 is outside 20 to 400"},
        {R"({"temp": 90, "voices": [{"wave": "sine", "notes": "C4"}]})", "unknown entry \"temp\""},
        {R"({"voices": [{"name": "lead", "notes": "C4"}]})",
         "voices[0] \"lead\": wave: missing (square, triangle, sine, saw or noise)"},
        {R"({"voices": [{"wave": "organ", "notes": "C4"}]})",
         "voices[0]: wave: \"organ\" is none of square, triangle, sine, saw, noise"},
        {R"({"voices": [{"wave": "sine", "notes": "C4"}, {"name": "bass", "wave": "sine", "notes": "C2:1 H2:1"}]})",
         "voices[1] \"bass\": notes: token 2 \"H2:1\": \"H2\" is neither a note (A to G, # or b, octave 0 to 9) nor "
         "a frequency in Hz"},
        {R"({"voices": [{"wave": "sine", "notes": "C4:0"}]})",
         "voices[0]: notes: token 1 \"C4:0\": length \"0\" is not above 0"},
        {R"({"voices": [{"wave": "sine", "notes": "C4:x"}]})",
         "voices[0]: notes: token 1 \"C4:x\": length \"x\" is not a number of beats"},
        {R"({"voices": [{"wave": "sine", "notes": "100000"}]})",
         "voices[0]: notes: token 1 \"100000\": \"100000\" is 100000 Hz, outside 1 to 50000"},
        {R"({"voices": [{"wave": "sine", "notes": " | "}]})", "voices[0]: notes: no notes"},
        {R"({"voices": [{"wave": "sine", "notes": 5}]})",
         "voices[0]: notes: expected a string of notes or a list of them"},
        {R"({"voices": [{"wave": "sine", "volume": 2, "notes": "C4"}]})", "voices[0]: volume: 2 is outside 0 to 1"},
        {R"({"voices": [{"wave": "sine", "repeat": 1.5, "notes": "C4"}]})",
         "voices[0]: transpose and repeat are whole numbers"},
        {R"({"voices": [{"wave": "sine", "envelope": {"attack": -1}, "notes": "C4"}]})",
         "voices[0]: envelope: attack: -1 is outside 0 to 10"},
        {R"({"voices": [{"wave": "sine", "envelope": {"hold": 1}, "notes": "C4"}]})",
         "voices[0]: envelope: unknown entry \"hold\""},
        {R"({"length": 2, "voices": [{"name": "long", "wave": "sine", "notes": "C4:3"}]})",
         "voices[0] \"long\": 3 beats long, longer than the piece's length of 2"},
        {R"({"tempo": 20, "voices": [{"wave": "sine", "notes": "C4:100"}]})",
         "the piece lasts 300.0 s, longer than 120 s"},
    };
    for (const Case& c : cases) {
        SynthRecipe recipe;
        std::string error;
        // The text in each case is valid JSON, so the refusal comes from the recipe reader and not
        // from an exception in the JSON library.
        EXPECT_FALSE(SynthRecipe::parse(nlohmann::json::parse(c.json), recipe, error)) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
    }
}

}  // namespace
