// The input of the fuzz targets that play a saved game: either a whole saved
// game or, after a seed byte, a list of changes to a fresh one, four bytes
// each: a kind, two bytes of place and one of value. A change puts one byte
// anywhere, or gives a 16- or 32-bit field (found by its number among the
// fields of its width) the end of its range or a small signed number: so the
// fuzzer reaches the crafted values of every field, a money or a turn count
// at its end included, in a few steps.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct FuzzedGame {
    std::vector<std::uint8_t> File; // the bytes of a saved game
    std::uint64_t Seed = 0;         // the seed byte; 0 for a whole file
};

FuzzedGame SavedGameFromInput(std::span<const std::uint8_t> input);

// Loads the input's saved game as the program does (the defaults, then the
// file); false when the loader refuses it.
bool LoadFuzzedGame(const FuzzedGame& game);
