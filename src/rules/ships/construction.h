// Ship construction: every ship that is not a starting starbase comes from
// NewShip. Paying is the caller's business; PurchaseShip does both for a design.
#pragma once

#include "rules/core/state.h"

#include <cstdint>
#include <string_view>

// Builds a ship in the player's lowest free slot beside the starbase in
// baseSlot (1..100, a slot of the same player): full armour, holds filled,
// heading for the base, a unique name. Returns the slot, or 0 when all 100
// slots are taken (after the no-room notice). Never touches money.
int NewShip(int player, int baseSlot, std::string_view pods, int engineType, bool booster,
            bool robotCrew);
// The same for a design: only its Pods, EngineType, Booster and RobotCrew count.
int NewShip(int player, int baseSlot, const ShipRecord& design);

// What a design costs (its ShipValue).
std::int32_t ShipPrice(const ShipRecord& design);

enum class PurchaseResult { Bought, CannotAfford, NoRoom };
// Builds and pays for a design: refused, with nothing changed, when the money
// is short of the price or the ship table is full. Money equal to the price is enough.
PurchaseResult PurchaseShip(int player, int baseSlot, const ShipRecord& design,
                            int* slot = nullptr);

// What a full ship table tells the player: the screens install their signal
// here (it is given even with the sound off); the rules give none themselves.
// Per thread, like the game itself; none by default.
using NoRoomNotice = void (*)();
void SetNoRoomNotice(NoRoomNotice notice);
