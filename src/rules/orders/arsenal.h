// What a player has out in space: its 64 ordnance slots by kind.
#pragma once

// How many of the player's ordnance slots hold the kind (OrdnanceFree counts
// the empty ones).
int CountOrdnance(int player, int kind);
