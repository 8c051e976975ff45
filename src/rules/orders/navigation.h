// The points a player may set for a ship on the map: its destination, the
// delivery base of its autopilot and the target of its torpedoes.
#pragma once

#include <cstdint>

// In the order of the navigation modes.
enum class ShipPoint : std::uint8_t { Destination, DeliveryBase, TorpedoTarget };

// Whether the point of the ship in the slot may be set to (x, y): only inside
// the map (-59..59 on both axes); an autopilot ship's destination only at a
// star, a delivery base only at one of the player's own starbases (each within
// 1 of the point).
bool PointAllowed(int player, int slot, ShipPoint point, int x, int y);
// Stores (x, y) itself, not the star or base that allowed it, when allowed;
// false and nothing changed otherwise.
bool SetShipPoint(int player, int slot, ShipPoint point, int x, int y);
