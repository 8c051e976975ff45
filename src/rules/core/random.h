// The game's random numbers. One generator drives every rule; a second one
// serves the draws that only decorate what the screens show and sound, so a
// seed gives the same game whether it is watched or simulated.
// Both are per thread: the simulator plays one game per thread.
#pragma once

#include <cstdint>

// A uniform integer 0..n-1 from the rules generator; 0 when n is below 1.
// "A chance of 1 in n" is Random(n) == 0.
int Random(int n);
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
