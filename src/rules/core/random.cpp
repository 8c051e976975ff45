/*
 * Two separate per-thread PCG32 streams stand behind Random and DecorRandom, and both reduce a raw
 * 32-bit draw to 0..n-1 through the same rejection routine. SeedRandom restarts the pair from one
 * number; until it runs, a thread draws from the constants built in here, so unseeded threads all
 * produce the same sequence. ClockSeed and SimulationSeed only compute seeds and leave the
 * generators untouched.
 */
#include "rules/core/random.h"

#include <chrono>

namespace {

// PCG32 (O'Neill): small, fast, and the same sequence on every platform.
struct Pcg32 {
    std::uint64_t State = 0x853c49e6748fea9bULL;
    std::uint64_t Increment = 0xda3e39cb94b95bdbULL;

    void Seed(std::uint64_t seed, std::uint64_t stream) {
        State = 0;
        // The increment must be odd for the state to run through all 2^64 values, so the low bit
        // is forced on.
        Increment = (stream << 1U) | 1U;
        Next();
        State += seed;
        Next();
    }
    std::uint32_t Next() {
        std::uint64_t old = State;
        State = old * 6364136223846793005ULL + Increment;
        auto xorshifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
        auto rot = static_cast<std::uint32_t>(old >> 59U);
        return (xorshifted >> rot) | (xorshifted << ((32U - rot) & 31U));
    }
    // Uniform 0..n-1 without modulo bias (Lemire's multiply-and-reject).
    int Below(int n) {
        // A range of one value or none returns without drawing, so such a call does not advance
        // the sequence.
        if (n <= 1) {
            return 0;
        }
        auto range = static_cast<std::uint32_t>(n);
        std::uint64_t m = std::uint64_t{Next()} * range;
        auto low = static_cast<std::uint32_t>(m);
        if (low < range) {
            // This equals 2^32 % range, the count of low words that would favour some results. For
            // n = 6 it is 4, so low words 0..3 are redrawn. It is below range, which is why the
            // cheaper test above can skip the division.
            std::uint32_t threshold = (0U - range) % range;
            while (low < threshold) {
                m = std::uint64_t{Next()} * range;
                low = static_cast<std::uint32_t>(m);
            }
        }
        return static_cast<int>(m >> 32U);
    }
};

constinit thread_local Pcg32 RulesGenerator;
constinit thread_local Pcg32 DecorGenerator{0x1234567887654321ULL, 0x9e3779b97f4a7c15ULL};

} // namespace

int Random(int n) {
    return RulesGenerator.Below(n);
}

int DecorRandom(int n) {
    return DecorGenerator.Below(n);
}

void SeedRandom(std::uint64_t seed) {
    RulesGenerator.Seed(seed, 54);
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
    // The index is hashed before it meets the base. With a plain base ^ index, base 4 game 1 and
    // base 7 game 2 would both come to 5 and play the same game.
    return SplitMix64(base ^ SplitMix64(static_cast<std::uint64_t>(index)));
}
