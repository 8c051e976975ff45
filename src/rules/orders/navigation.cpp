/*
 * Checks and stores the map points of a ship, with SetShipPoint writing only after PointAllowed
 * has agreed, so a refusal leaves the record as it was.
 */
#include "rules/orders/navigation.h"

#include "rules/core/state.h"
#include "rules/resolution/movement.h"

namespace {

constexpr int MapReach = 59;

bool OnMap(int x, int y) {
    return x >= -MapReach && x <= MapReach && y >= -MapReach && y <= MapReach;
}

bool ValidSlot(int player, int slot) {
    return player >= 1 && player <= MaxPlayers && slot >= 1 && slot <= MaxShips;
}

} // namespace

bool PointAllowed(int player, int slot, ShipPoint point, int x, int y) {
    // The slot is tested before the switch uses it as an index into Ships.
    if (!ValidSlot(player, slot) || !OnMap(x, y)) {
        return false;
    }
    switch (point) {
    case ShipPoint::Destination:
        // A ship without AutoMine may go to any point on the map.
        return StarAt(x, y) > 0 || !Game.Players[player].Ships[slot].AutoMine;
    case ShipPoint::DeliveryBase:
        return OwnBaseAt(player, x, y) > 0;
    case ShipPoint::TorpedoTarget:
        return true;
    }
    return false;
}

bool SetShipPoint(int player, int slot, ShipPoint point, int x, int y) {
    if (!PointAllowed(player, slot, point, x, y)) {
        return false;
    }
    ShipRecord& ship = Game.Players[player].Ships[slot];
    // Nothing is lost in the narrowing, because PointAllowed has kept both values within -59..59.
    const auto x16 = static_cast<std::int16_t>(x);
    const auto y16 = static_cast<std::int16_t>(y);
    switch (point) {
    case ShipPoint::Destination:
        ship.DestX = x16;
        ship.DestY = y16;
        break;
    case ShipPoint::DeliveryBase:
        ship.MineBaseX = x16;
        ship.MineBaseY = y16;
        break;
    case ShipPoint::TorpedoTarget:
        ship.TargetX = x16;
        ship.TargetY = y16;
        break;
    }
    return true;
}
