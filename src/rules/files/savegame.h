// Saved games: VARGOLEX.SV1 .. VARGOLEX.SV9, a plain little-endian dump of the
// game records, 38738 bytes, no header. Files from other copies of the game
// load too.
#pragma once

#include "rules/core/state.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

constexpr std::size_t SavedGameSize = 38738;

// The saved-game bytes of a state, field by field.
std::vector<std::uint8_t> EncodeGame(const GameState& state);

// Reads saved-game bytes into `into` (the fields a file does not hold keep
// their values). Refuses, and leaves `into` untouched, a file of the wrong size
// or with a value that could index outside a table; `error` then names the
// field and what is wrong with it.
bool DecodeGame(std::span<const std::uint8_t> bytes, GameState& into, std::string& error);

// The field that holds byte `offset` of a saved game, named as in the records:
// "Players[2].Ships[5].Name".
std::string SavedFieldAt(std::size_t offset);

// The first field, in file order, in which two states would save differently,
// with both values: "Players[1].Money: 100 against 250". Empty when they save
// alike. For tests and tools that compare games.
std::string FirstSavedDifference(const GameState& a, const GameState& b);

enum class LoadResult { Loaded, Missing, Refused };

// Loads a saved game into `Game`, setting `JustLoaded` when its `CurrentPlayer`
// is above 0. On Missing and Refused nothing changes; `message` says why.
LoadResult LoadGame(const std::filesystem::path& name, std::string& message);

// Writes `Game` to the file through a temporary file renamed over the old one,
// so a failed or interrupted save never damages the slot. False, with the
// reason in `error`, when the save did not reach the disk.
bool SaveGame(const std::filesystem::path& name, std::string& error);
