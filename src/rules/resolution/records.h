// Small helpers the resolution units share over the game records.
#pragma once

#include "rules/core/state.h"

#include <algorithm>
#include <cstdint>
#include <limits>

inline ShipRecord& ShipOf(int player, int slot) {
    return Game.Players[player].Ships[slot];
}

// The players every loop visits. A value outside 0..4 could only come from a
// damaged file; the loops never step past the four records.
inline int PlayersInPlay() {
    return std::clamp<int>(Game.PlayersInGame, 0, MaxPlayers);
}

inline bool ValidPlayer(int player) {
    return player >= 1 && player <= MaxPlayers;
}

// Sums are made in int and stored back in the records' 16 bits without wrapping.
inline std::int16_t To16(int value) {
    return static_cast<std::int16_t>(std::clamp<int>(
        value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}
