#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The game's one random source. Seeded from the command line (--seed) so that a run with the same
// input and seed repeats exactly; otherwise from the clock.
class Random final {
public:
    Random() = delete;
    static void seed(std::uint64_t value) { engine().seed(value); }
    // An integer in [min, maxExclusive); min when the range is empty.
    static int range(int min, int maxExclusive) {
        if (maxExclusive <= min) return min;
        return std::uniform_int_distribution<int>(min, maxExclusive - 1)(engine());
    }
    static float value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine()); }

private:
    static std::mt19937_64& engine() {
        static std::mt19937_64 e{std::random_device{}()};
        return e;
    }
};

}  // namespace engine
