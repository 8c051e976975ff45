// `vargolex --inspect FILE`: a saved game as JSON, for players and tools.
#pragma once

#include "rules/core/state.h"

#include <filesystem>
#include <string>

// The game in memory as one JSON object: the record fields by name, and under
// "Derived" the figures the game works out from them (per ship and per player).
std::string GameToJson();

// Loads the saved game and prints it on standard output, laid out by
// PrettyJson when pretty, else on one line: 0 on success, else a message on
// standard error naming what is wrong, and 1.
int RunInspect(const std::filesystem::path& file, bool pretty);
