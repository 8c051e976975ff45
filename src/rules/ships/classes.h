// Ship vocabulary: the class name read from the pods, and the random ship
// names a new ship is christened with.
#pragma once

#include "rules/core/state.h"

#include <array>
#include <string>
#include <string_view>

constexpr int ShipNameCount = 100;
// The christening list (without the "ISS " prefix).
extern const std::array<const char*, ShipNameCount> ShipNames;

// "Frigate", "Hvy Freighter", "Kamikaze", ...; computed afresh, never stored.
std::string_view ShipClassName(const ShipRecord& ship);
// "ISS " and one list entry drawn at random.
std::string RandomShipName();
// A random name no other slot of the player's table bears (free slots
// included), with " 2", " 3", ... appended when needed. Not yet cut to 25.
std::string UniqueShipName(int player, int slot);
