// Small builders for computer-player fixtures: ships and starbases put
// straight into the records.
#pragma once

#include "core/state.h"
#include "ships/stats.h"

#include <string_view>

inline ShipRecord& PutShip(int p, int slot, std::string_view pods, int x = 0, int y = 0) {
    ShipRecord& ship = Game.Players[p].Ships[slot];
    ship = ShipRecord{};
    ship.InUse = true;
    ship.Pods = pods;
    ship.LocX = static_cast<std::int16_t>(x);
    ship.LocY = static_cast<std::int16_t>(y);
    ship.DestX = ship.LocX;
    ship.DestY = ship.LocY;
    ship.Armor = MaxArmor(ship.Pods); // whole: nothing to repair
    return ship;
}

inline ShipRecord& PutStarBase(int p, int slot, int x, int y) {
    ShipRecord& base = PutShip(p, slot, "SS", x, y);
    base.IsStarBase = true;
    base.Armor = Game.Settings.BaseHitPoints;
    return base;
}

// Frees every slot of every player.
inline void ClearFleets() {
    for (PlayerRecord& player : Game.Players) {
        for (ShipRecord& ship : player.Ships) {
            ship.InUse = false;
        }
        for (OrdnanceRecord& x : player.Ordnance) {
            x.Kind = OrdnanceFree;
        }
    }
}
