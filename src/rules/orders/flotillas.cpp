/*
 * Gives a player's ships their flotilla numbers by scanning that player's slots; neither function
 * checks player or slot, so callers must pass valid ones.
 */
#include "rules/orders/flotillas.h"

#include "rules/core/state.h"

#include <algorithm>
#include <cstdint>

namespace {

// The highest flotilla number a follower looks for.
constexpr int LastFlotilla = 100;

} // namespace

void ToggleFlotillaLeader(int player, int slot) {
    ShipRecord& ship = Game.Players[player].Ships[slot];
    if (ship.FlotillaLeader) {
        ship.FlotillaLeader = false;
        ship.Flotilla = 0;
        return;
    }
    const auto& ships = Game.Players[player].Ships;
    std::int16_t n = 1;
    // Followers count too, so a number whose leader has gone stays taken: with 1, 2 and 4 in use
    // the new leader gets 3.
    while (std::any_of(ships.begin(), ships.end(),
                       [n](const ShipRecord& s) { return s.InUse && s.Flotilla == n; })) {
        ++n;
    }
    ship.FlotillaLeader = true;
    ship.Flotilla = n;
}

bool StepFlotillaNumber(int player, int slot) {
    ShipRecord& ship = Game.Players[player].Ships[slot];
    if (ship.FlotillaLeader) {
        return false;
    }
    const auto& ships = Game.Players[player].Ships;
    int n = ship.Flotilla;
    bool found = false;
    // From flotilla 2, with leaders at 1 and 5, one step gives 5, the next runs to 100 and gives
    // 0, and the next gives 1.
    do {
        ++n;
        found = std::any_of(ships.begin(), ships.end(), [n](const ShipRecord& s) {
            return s.InUse && s.Flotilla == n && s.FlotillaLeader;
        });
    } while (!found && n < LastFlotilla);
    const std::int16_t before = ship.Flotilla;
    ship.Flotilla = static_cast<std::int16_t>(found ? n : 0);
    return ship.Flotilla != before;
}
