// Movement and the mining autopilot: the upkeep that opens a player's
// resolution, the movement passes (which hand each moved ship to the holes,
// the ordnance service and the guns), and the lookups other screens share.
// Only the ships of CurrentPlayer move.
#pragma once

// The lowest live slot of the player that leads flotilla f, or 0.
int FlotillaLeaderOf(int player, int flotilla);
// The same, from slot `from` on.
int FlotillaLeaderFrom(int player, int flotilla, int from);
// The speed of the slowest live ship in flotilla f (the leader's own speed when
// none is in it).
int FlotillaSpeed(int player, int slot, int flotilla);
// The player's starbase nearest to (x, y) on the axis distance, lowest slot on
// a tie; 0 when the player has none.
int NearestStarBase(int player, int x, int y);
// The lowest star exactly on (x, y), else the lowest within 1 of it, else 0.
int StarAt(int x, int y);
// The same for the player's starbases: a slot or 0.
int OwnBaseAt(int player, int x, int y);

// Cloak, mine-laying and torpedo orders that lost their pods, flotillas without
// a leader, wrecks freed, anti-torpedo engagements reset.
void ShipUpkeep();
// One movement pass over CurrentPlayer's ships: the flotilla leaders when
// leadersPass, the others otherwise. Sets combatHappened when a fight is shown.
void MoveShips(bool leadersPass, bool& combatHappened);
// Both passes, the leaders first, as a player's resolution makes them.
void MoveAllShips(bool& combatHappened);
