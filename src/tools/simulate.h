// The simulator: computer-only games played headless, many side by side, one
// line per game and a summary. `vargolex --simulate N [options]`.
#pragma once

#include "rules/core/state.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

// args are the words after "--simulate": the number of games first, then the
// options (--help lists them). Returns the exit code: 0 done, 1 a saved game
// could not be written, 2 bad options.
int RunSimulator(const std::vector<std::string>& args);
// The simulator's options as a section of the game's manual page (roff).
std::string SimulatorManualSection();
int RunSimulator(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Sets one field of the settings by its name (as in the records, any case)
// from text: numbers, 0 or 1 for the yes/no fields, text for BasePods and
// GameTypeName; StartShips.K or StartShips.K.Pods (and .Booster, .RobotCrew,
// .EngineType) set starting ship K of every player. False, with the reason,
// for an unknown field or a value the game cannot play with.
bool SetSettingsField(GameSettings& settings, const std::string& field, const std::string& value,
                      std::string& error);

// The fields SetSettingsField takes, with their values, for a usage text that
// goes on at `column`: wrapped within `width` columns, each further line
// indented by `indent`.
std::string SettingsHelp(std::size_t column, std::size_t indent, std::size_t width);
