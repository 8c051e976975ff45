// The map and the slots as every rule measures them: distances on the
// galaxy's squares, a ship by its player and slot, the players in play and
// the records' 16-bit fields.
#pragma once

#include "rules/core/random.h"
#include "rules/core/state.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

// A point of the map: x to the right, y downward.
struct MapPoint {
    int X = 0;
    int Y = 0;
};

// A ship by its player and slot; {0, 0} is none.
struct ShipSlot {
    int Player = 0;
    int Slot = 0;
};

// Inline: every scan of the rules measures with these.
// The larger of |dx| and |dy|.
inline int AxisDistance(int x1, int y1, int x2, int y2) {
    return std::max(std::abs(x1 - x2), std::abs(y1 - y2));
}
// Within n of each other on both axes. The larger distance is compared
// once, and no branch is taken on either axis: the scans ask this of ships
// near and far alike. In 64 bits, where no difference overflows.
inline bool WithinReach(int x1, int y1, int x2, int y2, int n) {
    return std::max(std::llabs(std::int64_t{x1} - x2), std::llabs(std::int64_t{y1} - y2)) <= n;
}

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

// Moves the point by -1, 0 or +1 on each axis (x drawn first). Inline: a
// ship pushed off a crowded square is nudged at every look.
[[gnu::always_inline]] inline void Nudge(std::int16_t& x, std::int16_t& y) {
    x = To16(x + Random(3) - 1);
    y = To16(y + Random(3) - 1);
}
