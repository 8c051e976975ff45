// The game's random numbers. One generator drives every rule; a second one
// serves the draws that only decorate what the screens show and sound, so a
// seed gives the same game whether it is watched or simulated.
// Both are per thread: the simulator plays one game per thread.
#pragma once

#include <cstdint>

// A uniform integer 0..n-1 from the rules generator; 0 when n is below 1.
// "A chance of 1 in n" is Random(n) == 0.
inline int Random(int n);
// The same, from the decorative generator.
int DecorRandom(int n);

// Seeds both generators from one number (the decorative one from a value
// derived from it).
void SeedRandom(std::uint64_t seed);
// A seed taken from the clock, for a game started without --seed.
std::uint64_t ClockSeed();

// The seed of game `index` (0-based) of a run started with `base`: game 0
// uses the base itself, so `--simulate 1 --seed X` replays a game listed
// with seed X.
std::uint64_t SimulationSeed(std::uint64_t base, int index);

// The generators themselves, here so that Random is inline: the rules draw
// a number for nearly every step they take.
namespace RandomGenerators {

// PCG32 (O'Neill): small, fast, and the same sequence on every platform.
struct Pcg32 {
    std::uint64_t State = 0x853c49e6748fea9bULL;
    std::uint64_t Increment = 0xda3e39cb94b95bdbULL;

    void Seed(std::uint64_t seed, std::uint64_t stream) {
        State = 0;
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
    // Always inline: a draw with n fixed (the nudges' 3) folds to a few steps.
    [[gnu::always_inline]] int Below(int n) {
        if (n <= 1) {
            return 0;
        }
        auto range = static_cast<std::uint32_t>(n);
        std::uint64_t m = std::uint64_t{Next()} * range;
        if (static_cast<std::uint32_t>(m) < range) {
            m = Rejecting(m, range);
        }
        return static_cast<int>(m >> 32U);
    }
    // A draw whose low word is below the range may be one of the few biased
    // ones: drawn again while it is. Rare, so kept out of the way.
    [[gnu::cold]] std::uint64_t Rejecting(std::uint64_t m, std::uint32_t range);
};

extern constinit thread_local Pcg32 RulesGenerator;

} // namespace RandomGenerators

// Always inline: the compiler otherwise keeps an out-of-line part of the draw
// where the rules draw most (a nudge, two draws of 3).
[[gnu::always_inline]] inline int Random(int n) {
    return RandomGenerators::RulesGenerator.Below(n);
}
