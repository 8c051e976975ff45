// Gunfire, and the two routines every kind of damage goes through: armour loss
// with destruction, and the blast waves of a ship with bombs. What is shown goes
// to the battle view.
#pragma once

class Occupancy;

// The gunfire of ship slot of player at the end of its move: each weapon pod
// fires once at a nearest enemy within 4. Sets combatHappened when it shoots.
// The enemies in reach are asked of the movement pass's occupancy table.
void FireWeapons(int player, int slot, bool& combatHappened, const Occupancy& occupancy);
// Takes damage off the armour; at 0 or below the slot is freed and bombs go
// off.
void DamageShip(int player, int slot, int damage);
// One blast wave per working bomb pod of the ship, which is destroyed; every
// live ship in reach is hit, and wrecks with bombs explode in turn.
void BombBlast(int player, int slot);
