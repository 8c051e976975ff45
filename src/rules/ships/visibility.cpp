#include "rules/ships/visibility.h"

#include "rules/core/geometry.h"
#include "rules/core/state.h"
#include "rules/ships/stats.h"

#include <cmath>
#include <cstdint>

namespace {

bool IsPlayer(int p) {
    return p >= 1 && p <= MaxPlayers;
}

// The square of the distance, wide: a loaded game may hold points anywhere in
// int16, and two such points are further apart than an int can square.
std::int64_t SquaredDistance(int x1, int y1, int x2, int y2) {
    const std::int64_t dx = std::int64_t{x1} - x2;
    const std::int64_t dy = std::int64_t{y1} - y2;
    return dx * dx + dy * dy;
}

// ScanRange(k) >= ScanDistance(k, point) without the root: a rounded root of
// at most r means a square of at most r^2 + r. The maps ask this for every
// ship and torpedo against every scanner, so it has to be cheap.
bool Scans(const ShipRecord& k, int x, int y) {
    const std::int64_t r = ScanRange(k);
    return SquaredDistance(k.LocX, k.LocY, x, y) <= r * r + r;
}

// Some live ship of the viewer has the point within its scan range.
bool InScanRange(int viewer, int x, int y) {
    if (!IsPlayer(viewer)) {
        return false;
    }
    for (const ShipRecord& k : Game.Players[viewer].Ships) {
        if (k.InUse && Scans(k, x, y)) {
            return true;
        }
    }
    return false;
}

} // namespace

int ScanDistance(int x1, int y1, int x2, int y2) {
    const std::int64_t square = SquaredDistance(x1, y1, x2, y2);
    // The root of an integer is never exactly k + 1/2, so it rounds up just
    // when square > k^2 + k (k the whole part, exact in double at this size).
    const std::int64_t k = static_cast<std::int64_t>(std::sqrt(static_cast<double>(square)));
    return static_cast<int>(square > k * k + k ? k + 1 : k);
}

bool ShipVisible(int viewer, int owner, int slot) {
    if (owner == viewer) {
        return true;
    }
    if (!IsPlayer(owner) || slot < 1 || slot > MaxShips) {
        return false;
    }
    const ShipRecord& ship = Game.Players[owner].Ships[slot];
    if (ship.Cloaked && CountPods(ship.Pods, 'X') >= 1) {
        return false;
    }
    if (Game.Settings.SeeAll) {
        return true;
    }
    if (!IsPlayer(viewer)) {
        return false;
    }
    const bool stealthy = CountPods(ship.Pods, 'I') >= 1;
    const bool teamMate = Game.Players[owner].Team == Game.Players[viewer].Team;
    for (const ShipRecord& k : Game.Players[viewer].Ships) {
        if (!k.InUse) {
            continue;
        }
        if (teamMate) {
            return true;
        }
        if (WithinReach(k.LocX, k.LocY, ship.LocX, ship.LocY, 4)) {
            return true;
        }
        if (!stealthy && Scans(k, ship.LocX, ship.LocY)) {
            return true;
        }
    }
    return false;
}

bool HoleVisible(int viewer, int hole) {
    if (hole < 1 || hole > MaxHoles) {
        return false;
    }
    HoleRecord& h = Game.Holes[hole];
    if (h.Discovered || Game.Settings.SeeAll) {
        // Stored as true; a yes byte other than 1 from a loaded file is
        // already true and keeps its byte.
        if (!h.Discovered) {
            h.Discovered = true;
        }
        return true;
    }
    // Not discovered, so storing false would change nothing.
    if (InScanRange(viewer, h.LocX, h.LocY)) {
        h.Discovered = true;
        return true;
    }
    return false;
}

bool OrdnanceVisible(int viewer, int owner, int slot) {
    if (!IsPlayer(owner) || slot < 1 || slot > MaxOrdnance) {
        return false;
    }
    const OrdnanceRecord& o = Game.Players[owner].Ordnance[slot];
    if (o.Kind == OrdnanceFree) {
        return false;
    }
    if (o.Kind == OrdnanceMine) {
        return true;
    }
    if (owner == viewer || Game.Settings.SeeAll) {
        return true;
    }
    return InScanRange(viewer, o.LocX, o.LocY);
}
