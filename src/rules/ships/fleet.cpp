#include "rules/ships/fleet.h"

#include "rules/core/state.h"
#include "rules/ships/stats.h"

#include <string_view>

namespace {

bool IsCargoShip(const ShipRecord& ship) {
    return !ship.IsStarBase && CountPods(ship.Pods, 'C') > 0;
}

// No working cargo pod, and at least one working gun or mine layer; one look
// at each pod (the computer player counts its warships every turn).
bool IsWeaponShip(const ShipRecord& ship) {
    if (ship.IsStarBase) {
        return false;
    }
    bool armed = false;
    for (char c : ship.Pods.View()) {
        if (c == 'C') {
            return false;
        }
        armed = armed || c == 'M' || c == 'L' || c == 'P' || c == 'W';
    }
    return armed;
}

bool HasDamagedPod(const PodString& pods) {
    for (char c : pods.View()) {
        if (c >= 'a' && c <= 'z') {
            return true;
        }
    }
    return false;
}

template <typename Rule> std::int16_t CountShips(int player, Rule rule) {
    std::int16_t n = 0;
    for (const ShipRecord& ship : Game.Players[player].Ships) {
        if (ship.InUse && rule(ship)) {
            ++n;
        }
    }
    return n;
}

} // namespace

std::int16_t StarBaseCount(int player) {
    return CountShips(player, [](const ShipRecord& ship) { return ship.IsStarBase; });
}

std::int16_t ShipCount(int player) {
    return CountShips(player, [](const ShipRecord&) { return true; });
}

std::int16_t CargoShipCount(int player) {
    return CountShips(player, IsCargoShip);
}

std::int16_t WeaponShipCount(int player) {
    return CountShips(player, IsWeaponShip);
}

FleetCounts::FleetCounts(int player) {
    for (const ShipRecord& ship : Game.Players[player].Ships) {
        if (ship.InUse) {
            Add(ship);
        }
    }
}

void FleetCounts::Add(const ShipRecord& ship) {
    ++Ships;
    if (IsCargoShip(ship)) {
        ++CargoShips;
    }
    if (IsWeaponShip(ship)) {
        ++WeaponShips;
    }
}

std::int32_t PlayerScore(int player) {
    const PlayerRecord& owner = Game.Players[player];
    // The score is a 32-bit figure that the original let wrap; summed wide and
    // wrapped once, it is defined and the same as ever wherever it fits.
    std::int64_t score = 0;
    for (const ShipRecord& ship : owner.Ships) {
        if (!ship.InUse) {
            continue;
        }
        if (ship.IsStarBase) {
            // Only what the base lacks counts: a starbase adds nothing.
            std::int64_t missing = std::int64_t{Game.Settings.BaseHitPoints} - ship.Armor;
            if (missing > 0) {
                score -= missing * 500;
            }
            continue;
        }
        score += ShipValue(ship) + ship.Cargo;
        if (ship.Armor < MaxArmor(ship.Pods) || HasDamagedPod(ship.Pods)) {
            score -= 1500;
        }
    }
    return Wrapped32(score + owner.Money);
}
