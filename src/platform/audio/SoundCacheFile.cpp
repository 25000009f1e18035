/*
 * Packs 16-bit samples and the hash they belong to into one string of bytes, and unpacks such a
 * string only after checking it. encode and decode rely on the same fixed offsets, so a change to
 * one needs the matching change in the other. Both go through putLittle and getLittle, which work
 * on values and not on memory, so the bytes come out alike whatever the machine's byte order.
 */
#include "platform/audio/SoundCacheFile.h"

#include <cstring>
#include <utility>

namespace engine {

namespace {

constexpr char kMagic[4] = {'H', 'B', 'S', 'C'};

void putLittle(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xffu));
}

// The caller must make sure that at + bytes lies inside `in`. The cast to unsigned char matters
// where char is signed: a byte of 0xff would otherwise widen to all ones and swamp the higher
// bytes.
std::uint64_t getLittle(std::string_view in, std::size_t at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return value;
}

std::uint16_t bitsOf(std::int16_t sample) { return static_cast<std::uint16_t>(sample); }

}  // namespace

std::uint64_t SoundCacheFile::checksumOf(const std::int16_t* samples, std::size_t count) {
    std::uint64_t h = 1469598103934665603ull;
    std::size_t i = 0;
    // Four samples to a word: a clip of a minute (5 million samples) takes a few milliseconds.
    for (; i + 4 <= count; i += 4) {
        const std::uint64_t word = static_cast<std::uint64_t>(bitsOf(samples[i])) |
                                   static_cast<std::uint64_t>(bitsOf(samples[i + 1])) << 16 |
                                   static_cast<std::uint64_t>(bitsOf(samples[i + 2])) << 32 |
                                   static_cast<std::uint64_t>(bitsOf(samples[i + 3])) << 48;
        h = (h ^ word) * 1099511628211ull;
    }
    for (; i < count; ++i) h = (h ^ bitsOf(samples[i])) * 1099511628211ull;
    // Mixing in the count tells a leftover sample from a full word: one zero sample and four zero
    // samples both take a single step with 0, and would otherwise give the same checksum.
    return (h ^ count) * 1099511628211ull;
}

std::string SoundCacheFile::encode(std::uint64_t recipeHash, const std::vector<std::int16_t>& samples) {
    std::string out;
    out.reserve(fileSize(samples.size()));
    out.append(kMagic, sizeof kMagic);
    putLittle(out, kFormatVersion, 4);
    putLittle(out, kSynthesizerVersion, 4);
    putLittle(out, 0, 4);
    putLittle(out, recipeHash, 8);
    putLittle(out, samples.size(), 8);
    putLittle(out, checksumOf(samples.data(), samples.size()), 8);
    for (const std::int16_t s : samples) putLittle(out, bitsOf(s), 2);
    return out;
}

std::string SoundCacheFile::decode(std::string_view bytes, std::uint64_t recipeHash, std::size_t sampleCount,
                                   std::vector<std::int16_t>& out) {
    // The length test comes first, since memcmp and the getLittle calls below read the header
    // without a bounds check.
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return "it has no header";
    if (getLittle(bytes, 4, 4) != kFormatVersion) return "it is of another format version";
    if (getLittle(bytes, 8, 4) != kSynthesizerVersion) return "it was made by another version of the synthesiser";
    if (getLittle(bytes, 16, 8) != recipeHash) return "it holds another recipe";
    if (getLittle(bytes, 24, 8) != sampleCount) return "it holds another number of samples";
    if (bytes.size() != fileSize(sampleCount)) return "its size does not match its header";
    // Filled apart from `out`, which must stay untouched until the checksum has passed.
    std::vector<std::int16_t> samples(sampleCount);
    for (std::size_t i = 0; i < sampleCount; ++i)
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(getLittle(bytes, kHeaderBytes + 2 * i, 2)));
    if (checksumOf(samples.data(), samples.size()) != getLittle(bytes, 32, 8)) return "its samples fail the checksum";
    out = std::move(samples);
    return {};
}

}  // namespace engine
