// Builders for computer-player fixtures: ships and starbases put straight
// into the records (support/fleet.h), and empty fleets.
#pragma once

#include "rules/core/state.h"
#include "support/fleet.h"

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
