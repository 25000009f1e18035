/*
 * Checks how audio clips are found by resource path, rendered to PCM and kept in a cache folder
 * between runs. Clips, like the cache folder's path, are reached through static functions of
 * AudioClip, so tests call clearCache to drop what is in memory and so stand in for a new run that
 * finds only the files. The cache tests work out a clip's file name from its recipe hash, put a
 * file of their choice there and load the clip again. Comparing samples and log lines then tells
 * whether the file was used or the sound made anew.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundCacheFile.h"
#include "platform/audio/Synthesizer.h"
#include "support/TestWorld.h"

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::LogCapture;
using engine::LogLevel;
using engine::SoundCacheFile;
using testing_support::TestWorld;

namespace {

// A clip path such as Audio/tone is looked up below this folder as resources/Audio/tone.json.
const std::string kFixtures = std::string(HOOKBRIDGE_FIXTURES_DIR) + "/audio";

TEST(AudioClipTest, LoadsOncePerPathAndRendersOnDemand) {
    TestWorld tw(kFixtures);
    const AudioClipPtr tone = AudioClip::load("Audio/tone");
    ASSERT_TRUE(tone);
    // Compares pointers: a second load must hand out the same clip, not an equal one.
    EXPECT_EQ(AudioClip::load("Audio/tone"), tone);
    EXPECT_EQ(tone->path(), "Audio/tone");
    EXPECT_TRUE(tone->loopable());
    EXPECT_EQ(tone->format(), (engine::AudioFormat{44100, 2}));
    EXPECT_EQ(tone->frameCount(), 44100u);

    const std::vector<std::int16_t>& pcm = tone->samples();
    // Samples are counted per channel, so 44100 stereo frames make 88200 values.
    ASSERT_EQ(pcm.size(), 44100u * 2);
    EXPECT_TRUE(tone->rendered());
    // The root mean square, scaled to 0 to 1. Above 0.1 rules out silence and near silence, which
    // the size check alone would let pass.
    double sum = 0.0;
    for (std::int16_t s : pcm) sum += static_cast<double>(s) * s;
    EXPECT_GT(std::sqrt(sum / pcm.size()) / 32767.0, 0.1);
    // The same address means that the second call returned the stored buffer instead of rendering
    // into a new one.
    EXPECT_EQ(&tone->samples(), &pcm) << "rendered once";
}

TEST(AudioClipTest, MissingOrBrokenClipsAreClearLines) {
    TestWorld tw(kFixtures);
    LogCapture log;
    EXPECT_EQ(AudioClip::load("Audio/nothing"), nullptr);
    EXPECT_TRUE(log.contains(
        LogLevel::Warning, "Audio clip not found: Audio/nothing (no " + kFixtures + "/resources/Audio/nothing.json)"));
    // A path with ".." is refused as such, with its own message, and not reported as a file that
    // was not found.
    EXPECT_EQ(AudioClip::load("../Audio/tone"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Audio clip path \"../Audio/tone\" is not a plain relative path"));

    // A file that exists but does not parse is logged as an error, while a missing one is only a
    // warning. The line names the voice and the token, so the recipe can be mended from the log
    // alone.
    EXPECT_EQ(AudioClip::load("Audio/broken"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, kFixtures +
                                                  "/resources/Audio/broken.json: voices[1] \"bass\": notes: token 2 "
                                                  "\"H2:1\": \"H2\" is neither a note (A to G, # or b, octave 0 to 9) "
                                                  "nor a frequency in Hz"));
}

TEST(AudioClipTest, FieldsReadClipsByResourcePath) {
    TestWorld tw(kFixtures);
    engine::LoadContext ctx("test.json");
    AudioClipPtr clip;
    // read returns an empty string on success and otherwise the problem, as the last two checks
    // show.
    EXPECT_EQ(engine::FieldCodec<AudioClipPtr>::read(nlohmann::json("Audio/blip"), clip, ctx), "");
    EXPECT_EQ(clip, AudioClip::load("Audio/blip"));
    EXPECT_NEAR(clip->length(), 0.25, 1e-9);
    // A JSON null is a valid value and empties the field; the clip set above makes that visible.
    EXPECT_EQ(engine::FieldCodec<AudioClipPtr>::read(nlohmann::json(nullptr), clip, ctx), "");
    EXPECT_EQ(clip, nullptr);
    LogCapture log;
    EXPECT_EQ(engine::FieldCodec<AudioClipPtr>::read(nlohmann::json("Audio/broken"), clip, ctx), "no audio clip at \"Audio/broken\"");
    EXPECT_EQ(engine::FieldCodec<AudioClipPtr>::read(nlohmann::json(true), clip, ctx), "expected a resource path of an audio clip");
}

// The game's own sounds: every recipe shipped reads, sounds, stays under full scale and has the
// shape its use needs (music that loops, jingles and effects that are short).
TEST(AudioClipTest, ShippedSoundsAreWellFormed) {
    TestWorld tw;
    struct Expect {
        const char* path;
        bool loop;
        double shortest;
        double longest;
    };
    const Expect clips[] = {
        {"Audio/mainmenu", true, 10.0, 40.0}, {"Audio/travel", true, 8.0, 40.0},   {"Audio/battle", true, 8.0, 40.0},
        {"Audio/victory", false, 1.5, 6.0},   {"Audio/gameover", false, 1.5, 6.0}, {"Audio/popup", false, 0.05, 0.5},
        {"Audio/coin", false, 0.1, 0.8},      {"Audio/click", false, 0.01, 0.2},   {"Audio/sword", false, 0.1, 0.6},
        {"Audio/bow", false, 0.1, 0.6},       {"Audio/hit", false, 0.05, 0.5},     {"Audio/laser", false, 0.1, 0.8},
        {"Audio/explosion", false, 0.3, 2.0},
    };
    // Opened before the first load and counted after the last clip, so a warning from any recipe
    // in the table fails the test.
    LogCapture log;
    for (const Expect& e : clips) {
        const AudioClipPtr clip = AudioClip::load(e.path);
        ASSERT_TRUE(clip) << e.path;
        EXPECT_EQ(clip->loopable(), e.loop) << e.path;
        EXPECT_GE(clip->length(), e.shortest) << e.path;
        EXPECT_LE(clip->length(), e.longest) << e.path;
        int peak = 0;
        // The magnitude is taken as an int, since that of -32768 does not fit in 16 bits.
        for (std::int16_t s : clip->samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 32767 / 4) << e.path << " is too quiet";
        // 31200 is about 95 % of the 32767 full scale, so every clip must leave some headroom.
        EXPECT_LE(peak, 31200) << e.path;
    }
    EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0);
}

}  // namespace

namespace {

// Rebuilds the name the clip gives its cache file: the recipe hash as 16 hex digits, padded with
// zeros. It must change together with the clip's own naming, or the tests below plant and look for
// files nobody reads.
std::string cacheFileOf(const AudioClip& clip) {
    char name[32];
    // The name takes 16 digits, ".pcm" and the terminator, 21 bytes of the 32. The cast gives %llx
    // exactly the type it expects.
    std::snprintf(name, sizeof name, "%016llx.pcm", static_cast<unsigned long long>(clip.recipeHash()));
    return AudioClip::cacheFolder() + "/" + name;
}

void writeBytes(const std::string& file, const std::string& bytes) {
    // The stream is a temporary and closes at the end of the statement, so the bytes are in the
    // file before the function returns.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A file that cannot be opened gives an empty string, which then fails in decode or in the
// comparison.
std::string readBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads the recipe without going through AudioClip, so that a direct render can serve as the
// reference for what the worker makes.
std::optional<engine::SynthRecipe> parsedTone() {
    std::ifstream in(kFixtures + "/resources/Audio/tone.json");
    engine::SynthRecipe recipe;
    std::string error;
    if (!engine::SynthRecipe::parse(nlohmann::json::parse(in), recipe, error)) return std::nullopt;
    return recipe;
}

// A clip is made on the worker when first asked for without waiting, and its PCM kept in the
// cache folder by recipe, so the next run reads it instead of synthesising.
TEST(AudioClipCacheTest, TheWorkerMakesTheClipAndTheCacheFolderKeepsItForTheNextRun) {
    TestWorld tw(kFixtures);
    // Drops the clips in memory, so the load below starts without samples left by an earlier test
    // in this process.
    AudioClip::clearCache();
    const AudioClipPtr tone = AudioClip::load("Audio/tone");
    ASSERT_TRUE(tone);
    // The first call returns null and sets the work going. finishBackgroundWork waits for it, and
    // only after that may the samples be expected.
    EXPECT_EQ(tone->readySamples(), nullptr) << "asked for, not waited for";
    AudioClip::finishBackgroundWork();
    const std::vector<std::int16_t>* made = tone->readySamples();
    ASSERT_NE(made, nullptr);
    const std::vector<std::int16_t> first = *made;
    EXPECT_EQ(first, engine::Synthesizer::render(*parsedTone(), tone->format())) << "the same PCM as made at once";

    const std::string file = cacheFileOf(*tone);
    ASSERT_TRUE(std::filesystem::exists(file));
    // The file is larger than the raw PCM: fileSize adds the header to two bytes for each sample.
    EXPECT_EQ(std::filesystem::file_size(file), SoundCacheFile::fileSize(first.size()));

    // The next run reads the file: proven by a file of other samples that proves itself.
    const std::vector<std::int16_t> marked(first.size(), 7);
    // Written with the clip's own hash and sample count, so the file passes every check. Its
    // constant samples differ from the recipe's sound, so getting them back proves that nothing
    // was synthesised.
    writeBytes(file, SoundCacheFile::encode(tone->recipeHash(), marked));
    // Comes after the file is written. Without it the load would return the clip in memory and the
    // file would not be read.
    AudioClip::clearCache();
    LogCapture log;
    EXPECT_EQ(AudioClip::load("Audio/tone")->samples(), marked);
    EXPECT_EQ(log.lines().size(), 0u);
}

// Whatever lies at a cache file's name that is not this recipe's PCM, whole, is never played:
// the clip is made again from its recipe (the samples equal a clean run's), the log says so once,
// and the file is replaced by a good one, so the next run reads it without a word.
struct BadCacheCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // Plants the bad file, given its path, the clean samples and the recipe's hash.
    std::function<void(const std::string&, const std::vector<std::int16_t>&, std::uint64_t)> plant;
    // Stands word for word in the expected warning, so a change to the messages must be made here
    // too.
    const char* problem;
};

class BadCacheFileTest : public ::testing::TestWithParam<BadCacheCase> {};

TEST_P(BadCacheFileTest, IsMadeAgainFromTheRecipeAndReplaced) {
    TestWorld tw(kFixtures);
    AudioClip::clearCache();
    // A copy, kept as the reference for both later loads; it must be taken before the bad file is
    // planted.
    const std::vector<std::int16_t> clean = AudioClip::load("Audio/tone")->samples();  // a clean run's
    const AudioClipPtr probe = AudioClip::load("Audio/tone");
    const std::string file = cacheFileOf(*probe);
    // The good file has to go first, because mkfifo and create_symlink fail when the name is
    // taken.
    std::filesystem::remove(file);
    GetParam().plant(file, clean, probe->recipeHash());

    AudioClip::clearCache();
    LogCapture log;
    const AudioClipPtr tone = AudioClip::load("Audio/tone");
    EXPECT_EQ(tone->samples(), clean) << "played as synthesised";
    // An ASSERT, because front() below must not be called on an empty list.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines().front().text, "Sound cache file " + file + " of Audio/tone cannot be used (" +
                                            GetParam().problem + "); the sound is made again from its recipe");
    EXPECT_EQ(log.lines().front().level, LogLevel::Warning);

    // symlink_status looks at the name itself and does not follow a link, so a link left in place
    // fails here. The ASSERT also keeps readBytes from a FIFO, which could block, and from
    // /dev/zero, which never ends.
    ASSERT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
    std::vector<std::int16_t> stored;
    // Decoding with the recipe's hash and the clean sample count shows that the replacement is a
    // complete cache file, not just that something was written.
    EXPECT_EQ(SoundCacheFile::decode(readBytes(file), tone->recipeHash(), clean.size(), stored), "");
    EXPECT_EQ(stored, clean);
    // A third run, on the replaced file. Silence in the log shows that the file was accepted this
    // time.
    AudioClip::clearCache();
    LogCapture next;
    EXPECT_EQ(AudioClip::load("Audio/tone")->samples(), clean);
    EXPECT_EQ(next.lines().size(), 0u) << "said once, not at every run";
}

std::string randomBytes(std::size_t n) {
    // The fixed seed gives the same bytes at each run, so a failure can be repeated.
    std::mt19937 random(25);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xffu);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Planted, BadCacheFileTest,
    ::testing::Values(
        BadCacheCase{"RandomBytesOfTheRightSize",
                     [](const std::string& f, const auto& clean, std::uint64_t) {
                         // The size is right, so only the content can give the file away.
                         writeBytes(f, randomBytes(SoundCacheFile::fileSize(clean.size())));
                     },
                     "it has no header"},
        BadCacheCase{"ZerosOfTheRightSize",
                     [](const std::string& f, const auto& clean, std::uint64_t) {
                         writeBytes(f, std::string(SoundCacheFile::fileSize(clean.size()), '\0'));
                     },
                     "it has no header"},
        BadCacheCase{"RandomBytesOfTheSamplesSizeAsOlderRunsWroteThem",
                     [](const std::string& f, const auto& clean, std::uint64_t) {
                         // Two bytes a sample and no header: 176400 bytes for the 88200 samples of
                         // this clip.
                         writeBytes(f, randomBytes(clean.size() * 2));
                     },
                     "it has no header"},
        BadCacheCase{"ASampleChanged",
                     [](const std::string& f, const auto& clean, std::uint64_t hash) {
                         std::string bytes = SoundCacheFile::encode(hash, clean);
                         // Flips one bit of one sample and leaves the header whole, so size,
                         // version and recipe still agree and only the checksum can tell.
                         bytes[SoundCacheFile::kHeaderBytes + 1000] ^= 0x40;
                         writeBytes(f, bytes);
                     },
                     "its samples fail the checksum"},
        BadCacheCase{"AnotherSynthesiserVersion",
                     [](const std::string& f, const auto& clean, std::uint64_t hash) {
                         // The samples are silence, so a file accepted in spite of its version
                         // would also show as a difference from the clean run.
                         std::string bytes = SoundCacheFile::encode(hash, std::vector<std::int16_t>(clean.size(), 0));
                         // The byte at offset 8 of the header carries the synthesiser's version;
                         // one more than the current one makes it foreign.
                         bytes[8] = static_cast<char>(SoundCacheFile::kSynthesizerVersion + 1);
                         writeBytes(f, bytes);
                     },
                     "it was made by another version of the synthesiser"},
        BadCacheCase{"AnotherRecipe",
                     [](const std::string& f, const auto& clean, std::uint64_t hash) {
                         // The samples are the right ones and only the hash inside differs, so the
                         // file's name alone must not be enough to accept it.
                         writeBytes(f, SoundCacheFile::encode(hash + 2, clean));
                     },
                     "it holds another recipe"},
        BadCacheCase{"CutShort",
                     [](const std::string& f, const auto& clean, std::uint64_t hash) {
                         // 5000 bytes keep the whole header but only a part of the samples it
                         // announces.
                         writeBytes(f, SoundCacheFile::encode(hash, clean).substr(0, 5000));
                     },
                     "its size does not match its header"},
        BadCacheCase{"OneSampleTooMany",
                     [](const std::string& f, const auto& clean, std::uint64_t hash) {
                         // Two bytes are one more 16-bit sample, which makes 176442 bytes against
                         // the limit of 176440.
                         writeBytes(f, SoundCacheFile::encode(hash, clean) + "xy");
                     },
                     "it holds more than 176440 bytes, the most the cache file of this sound may hold"},
        BadCacheCase{"AFifo",
                     [](const std::string& f, const auto&, std::uint64_t) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
                     "it is a FIFO, not a file"},
        BadCacheCase{"ALinkToDevZero",
                     [](const std::string& f, const auto&, std::uint64_t) {
                         // A read to the end of this device would never finish, so the kind of
                         // file has to be checked before its content is read.
                         std::filesystem::create_symlink("/dev/zero", f);
                     },
                     "it is a character device, not a file"}),
    [](const auto& param) { return std::string(param.param.name); });

// A link planted at the temporary's name must not carry the cache's write elsewhere.
TEST(AudioClipCacheTest, ALinkPlantedAtTheTemporaryIsNotFollowed) {
    TestWorld tw(kFixtures);
    testing_support::TempDir outside;
    outside.write("victim", "precious\n");
    AudioClip::clearCache();
    const AudioClipPtr tone = AudioClip::load("Audio/tone");
    const std::string file = cacheFileOf(*tone);
    // Nothing has been rendered yet in this test, so the folder may not exist, and the link needs
    // it.
    std::filesystem::create_directories(AudioClip::cacheFolder());
    // Must match the temporary name the clip uses when it writes: the cache file's name, ".tmp"
    // and the process id. It has to be in place before samples(), which does the writing.
    std::filesystem::create_symlink(outside.file("victim"), file + ".tmp" + std::to_string(::getpid()));
    const std::vector<std::int16_t> clean = tone->samples();
    EXPECT_EQ(outside.read("victim"), "precious\n");
    std::vector<std::int16_t> stored;
    // The link must not cost the clip its cache either: the file under the final name is there and
    // decodes.
    EXPECT_EQ(SoundCacheFile::decode(readBytes(file), tone->recipeHash(), clean.size(), stored), "");
}

TEST(AudioClipCacheTest, WithoutACacheFolderClipsAreMadeEveryRun) {
    TestWorld tw(kFixtures);
    AudioClip::setCacheFolder("");
    AudioClip::clearCache();
    const AudioClipPtr blip = AudioClip::load("Audio/blip");
    // With no folder to read from or write to, the samples can come only from the recipe.
    EXPECT_FALSE(blip->samples().empty());
    // Checked after samples(), the call that would have stored the PCM: the data folder is either
    // empty or at least has no sound-cache in it.
    EXPECT_TRUE(std::filesystem::is_empty(tw.data().path()) ||
                !std::filesystem::exists(tw.data().file("sound-cache")));
}

}  // namespace
