// Ships and starbases put straight into the records, for tests that set up
// a position by hand.
#pragma once

#include "rules/core/state.h"
#include "rules/ships/stats.h"

#include <cstdint>
#include <string_view>

// A live ship with whole armour (nothing to repair), standing still: its
// destination is its location.
inline ShipRecord& PutShip(int p, int slot, std::string_view pods, int x = 0, int y = 0) {
    ShipRecord& ship = Game.Players[p].Ships[slot];
    ship = ShipRecord{};
    ship.InUse = true;
    ship.Pods = pods;
    ship.LocX = static_cast<std::int16_t>(x);
    ship.LocY = static_cast<std::int16_t>(y);
    ship.DestX = ship.LocX;
    ship.DestY = ship.LocY;
    ship.Armor = MaxArmor(ship.Pods);
    return ship;
}

inline ShipRecord& PutStarBase(int p, int slot, int x, int y) {
    ShipRecord& base = PutShip(p, slot, "SS", x, y);
    base.IsStarBase = true;
    base.Armor = Game.Settings.BaseHitPoints;
    return base;
}
