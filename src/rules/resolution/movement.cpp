#include "rules/resolution/movement.h"

#include "rules/core/random.h"
#include "rules/core/state.h"
#include "rules/resolution/battleview.h"
#include "rules/resolution/combat.h"
#include "rules/resolution/hazards.h"
#include "rules/resolution/occupancy.h"
#include "rules/resolution/ordnance.h"
#include "rules/resolution/records.h"
#include "rules/ships/stats.h"

#include <array>
#include <cassert>
#include <cstdlib>
#include <limits>
#include <span>

namespace {

constexpr int MiningReach = 4;
constexpr int DeliveryReach = 4;

// What a movement pass knows of the galaxy, made when its first ship moves
// and again whenever the player may have loaded another game (see MoveShips).
// Only the moving ship changes where it stands, and it is added where it ends.

// Where the ships stood when the pass began, and where each moved ship ended.
thread_local Occupancy PassOccupancy;

// The slots of the moving player that held live starbases, in slot order. No
// ship becomes a starbase during a pass, so every live starbase is among them;
// the lookups still ask each slot whether it holds one.
struct StarBaseSlots {
    int Player = 0;
    int Count = 0;
    std::array<std::int16_t, MaxShips> Slots{};
};
thread_local StarBaseSlots PassBases;

// The stars that held supply, in star order. Mining only ever takes supply
// away during a pass, so every star with supply is among them.
struct SupplyStars {
    int Count = 0;
    std::array<std::int8_t, MaxStars> Stars{};
};
thread_local SupplyStars PassSupply;

void MakePassTables(int player) {
    PassOccupancy.Refresh();
    PassSupply.Count = 0;
    for (int s = 1; s <= MaxStars; ++s) {
        if (Game.Stars[s].Supply > 0) {
            PassSupply.Stars[static_cast<std::size_t>(PassSupply.Count++)] =
                static_cast<std::int8_t>(s);
        }
    }
    PassBases.Player = player;
    PassBases.Count = 0;
    for (int k = 1; k <= MaxShips; ++k) {
        const ShipRecord& ship = ShipOf(player, k);
        if (ship.InUse && ship.IsStarBase) {
            PassBases.Slots[static_cast<std::size_t>(PassBases.Count++)] =
                static_cast<std::int16_t>(k);
        }
    }
}

// Debug builds check every scan the pass tables cut short against the
// records, so a table gone stale fails the tests instead of changing a game.
#ifndef NDEBUG
// A live ship of record q on (x, y), other than ship (player, slot) and
// outside the slots counted there.
bool ShipMissed(int q, int player, int slot, int x, int y, Occupancy::Slots counted) {
    for (int k = 1; k <= MaxShips; ++k) {
        const ShipRecord& ship = ShipOf(q, k);
        if (ship.InUse && ship.LocX == x && ship.LocY == y && !(q == player && k == slot) &&
            (k < counted.First || k > counted.Last)) {
            return true;
        }
    }
    return false;
}

bool StarOn(int x, int y) {
    for (const StarRecord& star : Game.Stars) {
        if (star.StarX == x && star.StarY == y) {
            return true;
        }
    }
    return false;
}

bool HoleOn(int x, int y) {
    for (const HoleRecord& hole : Game.Holes) {
        if (hole.LocX == x && hole.LocY == y) {
            return true;
        }
    }
    return false;
}

// A star with supply that the pass did not list.
bool SupplyMissed() {
    for (int s = 1; s <= MaxStars; ++s) {
        bool listed = false;
        for (int n = 0; n < PassSupply.Count; ++n) {
            listed = listed || PassSupply.Stars[static_cast<std::size_t>(n)] == s;
        }
        if (Game.Stars[s].Supply > 0 && !listed) {
            return true;
        }
    }
    return false;
}
#endif

// Slots 1..100 in their order.
constexpr std::array<int, MaxShips> AllShipSlots = [] {
    std::array<int, MaxShips> slots{};
    for (int k = 1; k <= MaxShips; ++k) {
        slots[static_cast<std::size_t>(k - 1)] = k;
    }
    return slots;
}();

// The player's starbase nearest to (x, y) among the given slots, visited in
// their order; only a strictly smaller distance replaces the best, so the
// first slot wins a tie. 0 when none of them is a starbase.
template <typename Slots> int NearestBaseAmong(int player, int x, int y, const Slots& slots) {
    int best = 0;
    int bestDistance = 10000;
    for (const int k : slots) {
        const ShipRecord& ship = ShipOf(player, k);
        if (!ship.InUse || !ship.IsStarBase) {
            continue;
        }
        const int d = AxisDistance(ship.LocX, ship.LocY, x, y);
        if (d < bestDistance) {
            bestDistance = d;
            best = k;
        }
    }
    return best;
}

// NearestStarBase of the moving player, over its starbase slots only: the
// same slots in the same order, so the same answer.
int NearestPassBase(int player, int x, int y) {
    if (player != PassBases.Player) {
        return NearestStarBase(player, x, y);
    }
    const int best = NearestBaseAmong(
        player, x, y, std::span(PassBases.Slots.data(), static_cast<std::size_t>(PassBases.Count)));
    assert(best == NearestStarBase(player, x, y));
    return best;
}

bool SameSquare(const ShipRecord& a, int x, int y) {
    return a.LocX == x && a.LocY == y;
}

// The slot takes part in this pass: alive, and a leader exactly in the leaders' pass.
bool MovesInPass(const ShipRecord& ship, bool leadersPass) {
    return ship.InUse && static_cast<bool>(ship.FlotillaLeader) == leadersPass;
}

// The star with supply nearest to the point, lowest number on a tie; 0 when
// none has any. Only the stars listed for the pass can have any.
int NearestStarWithSupply(int x, int y) {
    assert(!SupplyMissed());
    int best = 0;
    int bestDistance = std::numeric_limits<std::int16_t>::max();
    for (int n = 0; n < PassSupply.Count; ++n) {
        const int s = PassSupply.Stars[static_cast<std::size_t>(n)];
        const StarRecord& star = Game.Stars[s];
        if (star.Supply <= 0) {
            continue;
        }
        int d = AxisDistance(x, y, star.StarX, star.StarY);
        if (d < bestDistance) {
            bestDistance = d;
            best = s;
        }
    }
    return best;
}

// The remembered delivery base follows its starbase when bases move.
void TrackDeliveryBase(int player, ShipRecord& ship) {
    int b = NearestPassBase(player, ship.MineBaseX, ship.MineBaseY);
    if (Game.Settings.BasesCanMove && b > 0) {
        ship.MineBaseX = ShipOf(player, b).LocX;
        ship.MineBaseY = ShipOf(player, b).LocY;
    }
}

// Where an autopilot ship heads: a star while its hold has room, a starbase
// once full. Keeps (tx, ty) when there is nothing to head for.
void ChooseAutopilotTarget(int player, ShipRecord& ship, int& tx, int& ty) {
    if (ship.Cargo < MaxCargo(ship)) {
        int s = ship.AnyStar ? NearestStarWithSupply(ship.LocX, ship.LocY)
                             : StarAt(ship.DestX, ship.DestY);
        if (s > 0) {
            tx = Game.Stars[s].StarX;
            ty = Game.Stars[s].StarY;
        }
        TrackDeliveryBase(player, ship);
        return;
    }
    TrackDeliveryBase(player, ship);
    int b = ship.AnyBase ? NearestPassBase(player, ship.LocX, ship.LocY)
                         : NearestPassBase(player, ship.MineBaseX, ship.MineBaseY);
    if (b > 0) {
        tx = ShipOf(player, b).LocX;
        ty = ShipOf(player, b).LocY;
    }
}

// Up to reach squares along each axis on its own.
void StepAxis(std::int16_t& at, int target, int reach) {
    if (std::abs(at - target) <= reach) {
        at = To16(target);
    } else if (at > target) {
        at = To16(at - reach);
    } else {
        at = To16(at + reach);
    }
}

// Nudges the ship until no other live ship (of any of the four records) and no
// star shares its square. (startX, startY) is where the ship began the pass.
//
// The square counts only skip what could not match: a record's slots outside
// the range counted on the ship's square (as nudged so far) hold no ship the
// scan would stop at, and the same holds for the stars. The ship itself is
// counted where it began the pass.
void PushOffShip(int player, int slot, int startX, int startY) {
    ShipRecord& ship = ShipOf(player, slot);
    // The slots of record q that may share the ship's square; empty when none may.
    auto countedSlots = [&](int q) {
        Occupancy::Slots slots = PassOccupancy.ShipsAt(q, ship.LocX, ship.LocY);
        if (q == player && ship.LocX == startX && ship.LocY == startY) {
            --slots.Count;
        }
        slots = slots.Count > 0 ? slots : Occupancy::Slots{};
        assert(!ShipMissed(q, player, slot, ship.LocX, ship.LocY, slots));
        return slots;
    };
    auto starCounted = [&] {
        const bool counted = PassOccupancy.StarsAt(ship.LocX, ship.LocY) > 0;
        assert(counted || !StarOn(ship.LocX, ship.LocY));
        return counted;
    };

    bool found = true;
    while (found) {
        // Mostly the square is free, and one look says so.
        int counted = PassOccupancy.ShipsAndStarsAt(ship.LocX, ship.LocY);
        if (ship.LocX == startX && ship.LocY == startY) {
            --counted;
        }
        if (counted <= 0) {
            assert(!StarOn(ship.LocX, ship.LocY));
            for (int q = 1; q <= MaxPlayers; ++q) {
                assert(!ShipMissed(q, player, slot, ship.LocX, ship.LocY, {}));
            }
            break;
        }
        found = false;
        for (int q = 1; q <= MaxPlayers; ++q) {
            Occupancy::Slots slots = countedSlots(q);
            for (int k = slots.First; k <= slots.Last; ++k) {
                const ShipRecord& other = ShipOf(q, k);
                if ((q == player && k == slot) || !other.InUse) {
                    continue;
                }
                if (SameSquare(other, ship.LocX, ship.LocY)) {
                    Nudge(ship.LocX, ship.LocY);
                    found = true;
                    // The scan goes on after slot k, over what may stand on the new square.
                    slots = countedSlots(q);
                    k = std::max(k, slots.First - 1);
                }
            }
        }
        bool star = starCounted();
        for (int s = 1; s <= MaxStars && star; ++s) {
            if (SameSquare(ship, Game.Stars[s].StarX, Game.Stars[s].StarY)) {
                Nudge(ship.LocX, ship.LocY);
                found = true;
                star = starCounted();
            }
        }
    }
}

// Fills the hold from every star within reach, in star order.
void MineStars(ShipRecord& ship) {
    const int cap = MaxCargo(ship);
    // The hold only fills up: once full, every star is passed over.
    if (ship.Cargo >= cap) {
        return;
    }
    for (StarRecord& star : Game.Stars) {
        if (!WithinReach(ship.LocX, ship.LocY, star.StarX, star.StarY, MiningReach) ||
            ship.Cargo >= cap) {
            continue;
        }
        int room = cap - ship.Cargo;
        if (star.Supply < room) {
            // Wide: a damaged file may hold negative cargo and supply.
            ship.Cargo = To16(static_cast<int>(std::max<std::int64_t>(
                std::int64_t{ship.Cargo} + star.Supply, std::numeric_limits<std::int16_t>::min())));
            star.Supply = 0;
        } else {
            star.Supply -= room;
            ship.Cargo = To16(cap);
        }
    }
}

// Cargo within reach of one of the player's starbases becomes money, a credit a ton.
void DeliverCargo(int player, ShipRecord& ship) {
    if (ship.Cargo <= 0) {
        return;
    }
    int b = NearestPassBase(player, ship.LocX, ship.LocY);
    if (b == 0) {
        return;
    }
    const ShipRecord& base = ShipOf(player, b);
    if (!WithinReach(ship.LocX, ship.LocY, base.LocX, base.LocY, DeliveryReach)) {
        return;
    }
    std::int32_t& money = Game.Players[player].Money;
    std::int64_t sum = std::int64_t{money} + ship.Cargo;
    money = static_cast<std::int32_t>(
        std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
    ship.Cargo = 0;
}

// Everything one ship does in its turn, in one go.
void MoveShip(int player, int slot, bool& combatHappened) {
    ShipRecord& ship = ShipOf(player, slot);
    const int startX = ship.LocX;
    const int startY = ship.LocY;

    if (CountPods(ship.Pods, 'C') == 0 || ship.IsStarBase) {
        ship.AutoMine = false;
    }

    if (ship.Flotilla > 0 && !ship.FlotillaLeader) {
        int leader = FlotillaLeaderOf(player, ship.Flotilla);
        if (leader > 0) {
            ship.DestX = ShipOf(player, leader).LocX;
            ship.DestY = ShipOf(player, leader).LocY;
        }
    }

    int tx = ship.DestX;
    int ty = ship.DestY;
    if (ship.AutoMine) {
        ChooseAutopilotTarget(player, ship, tx, ty);
    }

    int speed = ship.FlotillaLeader ? FlotillaSpeed(player, slot, ship.Flotilla)
                                    : ShipSpeed(ship, LoadMode::Current);
    if (!Game.Settings.BasesCanMove && ship.IsStarBase) {
        speed = 0;
    }

    if (AxisDistance(ship.LocX, ship.LocY, tx, ty) <= speed) {
        ship.LocX = To16(tx);
        ship.LocY = To16(ty);
    } else {
        StepAxis(ship.LocX, tx, speed);
        StepAxis(ship.LocY, ty, speed);
    }

    if (!ship.IsStarBase) {
        PushOffShip(player, slot, startX, startY);
    }

    // Only a ship standing on a hole has anything to do with the holes.
    if (PassOccupancy.HolesAt(ship.LocX, ship.LocY) > 0) {
        CheckHoles(player, slot);
    } else {
        assert(!HoleOn(ship.LocX, ship.LocY));
    }
    // The ship is counted where it ended up, for the ships after it; a popup
    // of the hole check may have let the player load another game.
    if (CurrentBattleView().MayReplaceRecords()) {
        MakePassTables(player);
    } else {
        PassOccupancy.AddShip(player, slot, ship.LocX, ship.LocY);
    }
    LayMine(player, slot);
    ServiceTorpedoes(player, slot);

    if (ship.InUse) {
        MineStars(ship);
        DeliverCargo(player, ship);
        FireWeapons(player, slot, combatHappened, PassOccupancy);
    }
}

} // namespace

void Nudge(std::int16_t& x, std::int16_t& y) {
    x = To16(x + Random(3) - 1);
    y = To16(y + Random(3) - 1);
}

int FlotillaLeaderOf(int player, int flotilla) {
    for (int k = 1; k <= MaxShips; ++k) {
        const ShipRecord& ship = ShipOf(player, k);
        if (ship.InUse && ship.FlotillaLeader && ship.Flotilla == flotilla) {
            return k;
        }
    }
    return 0;
}

int FlotillaSpeed(int player, int slot, int flotilla) {
    int slowest = 5000;
    bool any = false;
    for (int k = 1; k <= MaxShips; ++k) {
        const ShipRecord& ship = ShipOf(player, k);
        if (!ship.InUse || ship.Flotilla != flotilla) {
            continue;
        }
        any = true;
        int speed = ShipSpeed(ship, LoadMode::Current);
        if (speed < slowest) {
            slowest = speed;
        }
    }
    return any ? slowest : ShipSpeed(ShipOf(player, slot), LoadMode::Current);
}

int NearestStarBase(int player, int x, int y) {
    return NearestBaseAmong(player, x, y, AllShipSlots);
}

int StarAt(int x, int y) {
    for (int s = 1; s <= MaxStars; ++s) {
        if (Game.Stars[s].StarX == x && Game.Stars[s].StarY == y) {
            return s;
        }
    }
    for (int s = 1; s <= MaxStars; ++s) {
        if (WithinReach(Game.Stars[s].StarX, Game.Stars[s].StarY, x, y, 1)) {
            return s;
        }
    }
    return 0;
}

int OwnBaseAt(int player, int x, int y) {
    for (int k = 1; k <= MaxShips; ++k) {
        const ShipRecord& ship = ShipOf(player, k);
        if (ship.InUse && ship.IsStarBase && SameSquare(ship, x, y)) {
            return k;
        }
    }
    for (int k = 1; k <= MaxShips; ++k) {
        const ShipRecord& ship = ShipOf(player, k);
        if (ship.InUse && ship.IsStarBase && WithinReach(ship.LocX, ship.LocY, x, y, 1)) {
            return k;
        }
    }
    return 0;
}

void ShipUpkeep() {
    const int p = Game.CurrentPlayer;
    if (!ValidPlayer(p)) {
        return;
    }
    for (int k = 1; k <= MaxShips; ++k) {
        ShipRecord& ship = ShipOf(p, k);
        if (!ship.InUse) {
            continue;
        }
        if (CountPods(ship.Pods, 'X') == 0) {
            ship.Cloaked = false;
        }
        if (CountPods(ship.Pods, 'W') == 0) {
            ship.MineLaying = false;
        }
        if (CountPods(ship.Pods, 'O') == 0) {
            ship.TorpedoFiring = false;
        }
        if (ship.AutoMine && !ship.FlotillaLeader) {
            ship.Flotilla = 0;
        }
        if (ship.Flotilla > 0 && FlotillaLeaderOf(p, ship.Flotilla) == 0) {
            ship.Flotilla = 0;
        }
        if (ship.IsStarBase) {
            ship.AutoMine = false;
            ship.FlotillaLeader = false;
            ship.Flotilla = 0;
        }
        if (ship.Armor < 1) {
            ship.InUse = false;
        }
        ship.AtcEngagements = 0;
    }
}

void MoveShips(bool leadersPass, bool& combatHappened) {
    const int p = Game.CurrentPlayer;
    if (!ValidPlayer(p)) {
        return;
    }
    BattleView& view = CurrentBattleView();
    bool tablesMade = false;
    for (int k = 1; k <= MaxShips; ++k) {
        if (!MovesInPass(ShipOf(p, k), leadersPass)) {
            continue;
        }
        view.PollGameKeys();
        // The options menu may have loaded a game into the records just now: the
        // pass goes on over the loaded slots, and a slot that is free or belongs
        // to the other pass there is not moved.
        if (!MovesInPass(ShipOf(p, k), leadersPass)) {
            continue;
        }
        // Made when the first ship moves (a pass with none costs nothing), and
        // again after every poll that may have loaded a game.
        if (!tablesMade || view.MayReplaceRecords()) {
            MakePassTables(p);
            tablesMade = true;
        }
        MoveShip(p, k, combatHappened);
    }
}
