#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/audio/SoundCacheFile.h"
#include "platform/audio/Synthesizer.h"

// Rendered sounds are kept between runs under their recipe's hash, and the header of every
// cache file names the synthesiser's version: a change to what the synthesiser makes of a recipe
// that forgets to bump SoundCacheFile::kSynthesizerVersion would play every player's old sounds
// for ever. The game's own recipes, rendered at a small rate, pin the synthesiser's output to its
// version: when this fails after a change to the synthesiser, bump the version and take the new
// checksum. The recipes are copies (tests/fixtures/audio/synth) of a few of the game's, taken
// for the variety of what they use (noise, several voices, envelopes, slides), so that editing a
// shipped sound never trips this test.
namespace {

TEST(SynthesizerVersionTest, TheRecipesSoundAsTheirVersionSays) {
    std::uint64_t all = 0;
    std::size_t recipes = 0;
    const std::filesystem::path folder = std::filesystem::path(HOOKBRIDGE_FIXTURES_DIR) / "audio" / "synth";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file);
        engine::SynthRecipe recipe;
        std::string error;
        ASSERT_TRUE(engine::SynthRecipe::parse(nlohmann::json::parse(in), recipe, error)) << file << ": " << error;
        const std::vector<std::int16_t> pcm = engine::Synthesizer::render(recipe, engine::AudioFormat{8000, 1});
        all = all * 1099511628211ull ^ engine::SoundCacheFile::checksumOf(pcm.data(), pcm.size());
        ++recipes;
    }
    EXPECT_EQ(recipes, 6u);
    char hex[32];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(all));
    EXPECT_EQ(engine::SoundCacheFile::kSynthesizerVersion, 1u);
    EXPECT_STREQ(hex, "a89b7f6eb29035f7")
        << "the synthesiser makes other sounds than version " << engine::SoundCacheFile::kSynthesizerVersion
        << " did: bump SoundCacheFile::kSynthesizerVersion and pin this checksum";
}

}  // namespace
