// `vargolex --inspect FILE`: a saved game as JSON, for players and tools.
#pragma once

#include "core/state.h"

#include <filesystem>
#include <string>

// The whole state as one JSON object, with the record fields by name and the
// figures the game derives from them.
std::string GameToJson(const GameState& state);

// Prints the saved game on standard output: 0 on success, else a message on
// standard error naming what is wrong, and 1.
int RunInspect(const std::filesystem::path& file);
