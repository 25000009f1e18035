#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A synthesised clip's PCM as kept in the sound cache folder between runs. The file proves
// itself, so that a file of the right size holding something else (random bytes that would play
// as full-scale noise, zeros that would play as silence, a file left by an older synthesiser) is
// never played: it starts with a header, little-endian,
//
//   bytes  0-3   "HBSC"
//   bytes  4-7   the format version of these files (kFormatVersion)
//   bytes  8-11  the synthesiser's version (kSynthesizerVersion)
//   bytes 12-15  0
//   bytes 16-23  the hash of the recipe and sound layout (AudioClip::recipeHash)
//   bytes 24-31  the number of 16-bit samples that follow
//   bytes 32-39  the checksum of those samples (checksumOf)
//
// and the samples follow it. A file that fails any of these is made again from its recipe.
class SoundCacheFile final {
public:
    SoundCacheFile() = delete;

    static constexpr std::uint32_t kFormatVersion = 1;
    // Bumped with every change to what the synthesiser makes of a recipe; the test of the
    // synthesiser's output (SynthesizerVersionTest) fails until it is.
    static constexpr std::uint32_t kSynthesizerVersion = 1;
    static constexpr std::size_t kHeaderBytes = 40;

    // The whole file for these samples.
    static std::string encode(std::uint64_t recipeHash, const std::vector<std::int16_t>& samples);
    // Puts the samples of a file's bytes into `out` and returns "" when they are this recipe's,
    // with this many samples; otherwise returns what is wrong and leaves `out` as it was.
    static std::string decode(std::string_view bytes, std::uint64_t recipeHash, std::size_t sampleCount,
                              std::vector<std::int16_t>& out);
    // The size a file of this many samples has.
    static std::size_t fileSize(std::size_t sampleCount) { return kHeaderBytes + sampleCount * 2; }
    // 64-bit FNV-1a over the samples' little-endian bytes, taken eight bytes at a time.
    static std::uint64_t checksumOf(const std::int16_t* samples, std::size_t count);
};

}  // namespace engine
