// Mines and torpedoes: laying and launching during the move, loader transfers
// and reloads, and the ordnance step that flies, defends and detonates.
#pragma once

class Occupancy;

// Lays one mine under the ship when it is laying mines and has any left.
void LayMine(int player, int slot);
// Loader transfers to nearby own torpedo ships, the reload count-down, and the
// launch of one torpedo at the ship's target.
void ServiceTorpedoes(int player, int slot);
// The last resolution step: every player's mines and torpedoes, for the moves of
// CurrentPlayer. Sets combatHappened when it shows an explosion or a defence.
void ResolveOrdnance(bool& combatHappened);
// Torpedo damage to every live ship exactly on (x + dx, y + dy), halved at ring
// 3 and beyond; the slot of the last ship hit, or 0. The ships on the square
// are asked of the occupancy table, brought up to the records by the caller.
int TorpedoHitAt(int ring, int x, int y, int dx, int dy, const Occupancy& occupancy);
