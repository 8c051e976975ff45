/*
 * Holds each thread's two generators and derives their seeds; a thread that never calls SeedRandom
 * draws the same fixed sequences on every run.
 */
#include "rules/core/random.h"

#include <chrono>

namespace RandomGenerators {
constinit thread_local Pcg32 RulesGenerator;

std::uint64_t Pcg32::Rejecting(std::uint64_t m, std::uint32_t range) {
    // This is 2^32 mod range in 32-bit arithmetic: for 3 it is 1, so only a low word of 0 is
    // redrawn. Below passes at least 2, so range is never 0 here.
    const std::uint32_t threshold = (0U - range) % range;
    while (static_cast<std::uint32_t>(m) < threshold) {
        m = std::uint64_t{Next()} * range;
    }
    return m;
}
} // namespace RandomGenerators

namespace {
constinit thread_local RandomGenerators::Pcg32 DecorGenerator{0x1234567887654321ULL,
                                                              0x9e3779b97f4a7c15ULL};
} // namespace

int DecorRandom(int n) {
    return DecorGenerator.Below(n);
}

void SeedRandom(std::uint64_t seed) {
    RandomGenerators::RulesGenerator.Seed(seed, 54);
    DecorGenerator.Seed(seed ^ 0x9e3779b97f4a7c15ULL, 77);
}

std::uint64_t ClockSeed() {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                                      std::chrono::system_clock::now().time_since_epoch().count());
}

namespace {
std::uint64_t SplitMix64(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30U)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27U)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31U);
}
} // namespace

std::uint64_t SimulationSeed(std::uint64_t base, int index) {
    if (index == 0) {
        return base;
    }
    // Hashing the index first keeps runs apart: with a plain XOR, base 4 game 1 and base 7 game 2
    // would both give 5.
    return SplitMix64(base ^ SplitMix64(static_cast<std::uint64_t>(index)));
}
