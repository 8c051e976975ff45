// The golden games: a few seeded computer-only games played to their end,
// their final records written as text (tests/tools/golden/*.txt). The native
// tests and the web build's run under node play the same cases.
#pragma once

#include "rules/galaxy/generation.h"
#include "rules/game/turncycle.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct GoldenCase {
    const char* File;
    std::uint64_t Seed;
    std::function<void(GameSettings&)> Adjust;
};

const std::vector<GoldenCase>& GoldenCases();

// Only what the game reads: stale bytes of free slots and past string
// lengths are left out.
std::string DumpGame(const GameOutcome& outcome);

// Plays the case from fresh records to its end; returns its dump.
std::string PlayGoldenGame(const GoldenCase& c);
