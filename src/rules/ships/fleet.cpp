#include "rules/ships/fleet.h"

#include "rules/core/state.h"
#include "rules/ships/stats.h"

#include <string_view>

namespace {

enum class ShipKind { StarBase, Cargo, Weapon, Other };

// The kind the counts sort a ship into, in one look at each pod: a working
// cargo pod makes a cargo ship, and otherwise a working gun or mine layer a
// weapon ship.
ShipKind KindOf(const ShipRecord& ship) {
    if (ship.IsStarBase) {
        return ShipKind::StarBase;
    }
    bool armed = false;
    for (char c : ship.Pods.View()) {
        if (c == 'C') {
            return ShipKind::Cargo;
        }
        armed = armed || c == 'M' || c == 'L' || c == 'P' || c == 'W';
    }
    return armed ? ShipKind::Weapon : ShipKind::Other;
}

bool IsCargoShip(const ShipRecord& ship) {
    return KindOf(ship) == ShipKind::Cargo;
}

bool IsWeaponShip(const ShipRecord& ship) {
    return KindOf(ship) == ShipKind::Weapon;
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
    const ShipKind kind = KindOf(ship);
    if (kind == ShipKind::Cargo) {
        ++CargoShips;
    } else if (kind == ShipKind::Weapon) {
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
