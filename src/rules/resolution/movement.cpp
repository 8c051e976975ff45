#include "rules/resolution/movement.h"

#include "rules/core/geometry.h"
#include "rules/core/random.h"
#include "rules/core/state.h"
#include "rules/resolution/battleview.h"
#include "rules/resolution/combat.h"
#include "rules/resolution/hazards.h"
#include "rules/resolution/occupancy.h"
#include "rules/resolution/ordnance.h"
#include "rules/ships/stats.h"

#include <array>
#include <cassert>
#include <cstdlib>
#include <limits>

namespace {

constexpr int MiningReach = 4;
constexpr int DeliveryReach = 4;

// What stands where during a movement pass. Brought up to the records when
// the pass's first ship moves and whenever the player may have loaded another
// game; only the moving ship goes anywhere, and it says so.
Occupancy& PassOccupancy() {
    return ResolutionOccupancy();
}

// The player's starbase nearest to (x, y) among the given ones, visited in
// slot order; only a strictly smaller distance replaces the best, so the lower
// slot wins a tie. 0 when there is none.
template <typename Bases> int NearestBaseAmong(int player, int x, int y, const Bases& bases) {
    int best = 0;
    int bestDistance = 10000;
    for (const int k : bases) {
        const ShipRecord& base = ShipOf(player, k);
        const int d = AxisDistance(base.LocX, base.LocY, x, y);
        if (d < bestDistance) {
            bestDistance = d;
            best = k;
        }
    }
    return best;
}

// NearestStarBase within the pass.
int NearestPassBase(int player, int x, int y) {
    return NearestBaseAmong(player, x, y, PassOccupancy().StarBases(player));
}

// Whether a starbase of the player stands within reach of (x, y), within the pass.
bool PassBaseWithin(int player, int x, int y, int reach) {
    for (const int k : PassOccupancy().StarBases(player)) {
        const ShipRecord& base = ShipOf(player, k);
        if (WithinReach(base.LocX, base.LocY, x, y, reach)) {
            return true;
        }
    }
    return false;
}

bool SameSquare(const ShipRecord& a, int x, int y) {
    return a.LocX == x && a.LocY == y;
}

// The slot takes part in this pass: alive, and a leader exactly in the leaders' pass.
bool MovesInPass(const ShipRecord& ship, bool leadersPass) {
    return ship.InUse && static_cast<bool>(ship.FlotillaLeader) == leadersPass;
}

bool Leads(const ShipRecord& ship, int flotilla) {
    return ship.InUse && ship.FlotillaLeader && ship.Flotilla == flotilla;
}

// FlotillaLeaderOf for one player while the upkeep or a movement pass runs.
// Neither makes a leader, they only lose them (a wreck freed, a starbase
// stripped of its role, a leader shot down), so a leader found stays the
// lowest one while it leads, and once it is lost the search goes on after
// its slot. Records replaced in mid-pass need Forget. Debug builds check
// every answer against the plain search.
class LeaderLookup {
  public:
    explicit LeaderLookup(int player) : player_(player) {}
    int Of(int flotilla) {
        const int slot = Find(flotilla);
        assert(slot == FlotillaLeaderFrom(player_, flotilla, 1));
        return slot;
    }
    void Forget() { count_ = 0; }

  private:
    int Find(int flotilla) {
        for (int i = 0; i < count_; ++i) {
            Known& known = known_[static_cast<std::size_t>(i)];
            if (known.Flotilla != flotilla) {
                continue;
            }
            if (known.Slot > 0 && !Leads(ShipOf(player_, known.Slot), flotilla)) {
                known.Slot = FlotillaLeaderFrom(player_, flotilla, known.Slot + 1);
            }
            return known.Slot;
        }
        const int slot = FlotillaLeaderFrom(player_, flotilla, 1);
        if (count_ < static_cast<int>(known_.size())) {
            known_[static_cast<std::size_t>(count_++)] = {flotilla, slot};
        }
        return slot;
    }

    struct Known {
        int Flotilla;
        int Slot;
    };
    int player_;
    std::array<Known, 8> known_{};
    int count_ = 0;
};

// The star with supply nearest to the point, lowest number on a tie; 0 when
// none has any.
int NearestStarWithSupply(int x, int y) {
    int best = 0;
    int bestDistance = std::numeric_limits<std::int16_t>::max();
    for (int s : PassOccupancy().StarsWithSupplyNearest(x, y)) {
        const StarRecord& star = Game.Stars[s];
        int d = AxisDistance(x, y, star.StarX, star.StarY);
        if (d < bestDistance) {
            bestDistance = d;
            best = s;
        }
    }
    return best;
}

// The remembered delivery base follows its starbase when bases move. Returns
// that starbase, the one nearest to the remembered place (0 for none).
int TrackDeliveryBase(int player, ShipRecord& ship) {
    int b = NearestPassBase(player, ship.MineBaseX, ship.MineBaseY);
    if (Game.Settings.BasesCanMove && b > 0) {
        ship.MineBaseX = ShipOf(player, b).LocX;
        ship.MineBaseY = ShipOf(player, b).LocY;
    }
    return b;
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
    const int tracked = TrackDeliveryBase(player, ship);
    // The starbase nearest to the remembered place is the tracked one again:
    // where bases stand still the place is unchanged, and where they move the
    // tracked one stands on it now, any other there having a higher slot.
    assert(tracked == NearestPassBase(player, ship.MineBaseX, ship.MineBaseY));
    int b = ship.AnyBase ? NearestPassBase(player, ship.LocX, ship.LocY) : tracked;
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
// star shares its square. Each look is at the square as nudged so far.
void PushOffShip(int player, int slot) {
    ShipRecord& ship = ShipOf(player, slot);
    const ShipSlot self{player, slot};
    bool found = true;
    // Most squares a ship comes to are empty, and one look tells.
    while (found && !PassOccupancy().KnownEmpty(ship.LocX, ship.LocY, self)) {
        found = false;
        // The other ships of all four records, in their order.
        for (ShipSlot other = PassOccupancy().ShipOn(ship.LocX, ship.LocY, {}, self);
             other.Player != 0; other = PassOccupancy().ShipOn(ship.LocX, ship.LocY, other, self)) {
            Nudge(ship.LocX, ship.LocY);
            found = true;
        }
        for (int s = PassOccupancy().StarOn(ship.LocX, ship.LocY); s != 0;
             s = PassOccupancy().StarOn(ship.LocX, ship.LocY, s + 1)) {
            Nudge(ship.LocX, ship.LocY);
            found = true;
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
    for (int s : PassOccupancy().StarsNear(ship.LocX, ship.LocY, MiningReach)) {
        StarRecord& star = Game.Stars[s];
        if (ship.Cargo >= cap) {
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
    // The nearest starbase is within reach exactly when one is.
    if (!PassBaseWithin(player, ship.LocX, ship.LocY, DeliveryReach)) {
        return;
    }
    std::int32_t& money = Game.Players[player].Money;
    std::int64_t sum = std::int64_t{money} + ship.Cargo;
    money = static_cast<std::int32_t>(
        std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
    ship.Cargo = 0;
}

// Everything one ship does in its turn, in one go.
void MoveShip(int player, int slot, LeaderLookup& leaders, bool& combatHappened) {
    ShipRecord& ship = ShipOf(player, slot);

    // A starbase or a ship without a cargo pod comes off the autopilot.
    if (ship.AutoMine && (!HasPod(ship, 'C') || ship.IsStarBase)) {
        ship.AutoMine = false;
    }

    if (ship.Flotilla > 0 && !ship.FlotillaLeader) {
        int leader = leaders.Of(ship.Flotilla);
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
        PushOffShip(player, slot);
    }

    // Only a ship standing on a hole has anything to do with the holes.
    if (PassOccupancy().HoleOn(ship.LocX, ship.LocY) != 0) {
        CheckHoles(player, slot);
    }
    // The ship has arrived, for the ships after it, even in a game loaded
    // just now whose turn is another player's (the table's update reads only
    // the records of the player whose turn it is). The popup of a hole may
    // have let the player load another game: the table reads it.
    PassOccupancy().ShipMoved(player, slot);
    if (CurrentBattleView().MayReplaceRecords()) {
        PassOccupancy().Update();
    }
    LayMine(player, slot);
    ServiceTorpedoes(player, slot);

    if (ship.InUse) {
        MineStars(ship);
        DeliverCargo(player, ship);
        FireWeapons(player, slot, combatHappened, PassOccupancy());
    }
}

} // namespace

int FlotillaLeaderFrom(int player, int flotilla, int from) {
    for (int k = from; k <= MaxShips; ++k) {
        if (Leads(ShipOf(player, k), flotilla)) {
            return k;
        }
    }
    return 0;
}

int FlotillaLeaderOf(int player, int flotilla) {
    return FlotillaLeaderFrom(player, flotilla, 1);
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
    return NearestBaseAmong(player, x, y, Occupancy::EveryStarBase(player));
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
    LeaderLookup leaders(p);
    for (int k = 1; k <= MaxShips; ++k) {
        ShipRecord& ship = ShipOf(p, k);
        if (!ship.InUse) {
            continue;
        }
        if (!HasPod(ship, 'X')) {
            ship.Cloaked = false;
        }
        if (!HasPod(ship, 'W')) {
            ship.MineLaying = false;
        }
        if (!HasPod(ship, 'O')) {
            ship.TorpedoFiring = false;
        }
        if (ship.AutoMine && !ship.FlotillaLeader) {
            ship.Flotilla = 0;
        }
        if (ship.Flotilla > 0 && leaders.Of(ship.Flotilla) == 0) {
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

namespace {

// One pass; `updated` says whether the table is already up to the records.
void MovePass(bool leadersPass, bool& combatHappened, bool& updated) {
    const int p = Game.CurrentPlayer;
    if (!ValidPlayer(p)) {
        return;
    }
    BattleView& view = CurrentBattleView();
    LeaderLookup leaders(p);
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
        // Brought up to the records when the first ship moves (a pass with none
        // costs nothing), and again after every poll that may have loaded a game.
        if (!updated || view.MayReplaceRecords()) {
            PassOccupancy().Update();
            leaders.Forget();
            updated = true;
        }
        MoveShip(p, k, leaders, combatHappened);
    }
}

} // namespace

void MoveShips(bool leadersPass, bool& combatHappened) {
    bool updated = false;
    MovePass(leadersPass, combatHappened, updated);
}

void MoveAllShips(bool& combatHappened) {
    // Nothing but the moving ships changes the records from one pass to the
    // next, and each of them tells the table where it went: the table the
    // leaders left serves the others.
    bool updated = false;
    MovePass(true, combatHappened, updated);
    MovePass(false, combatHappened, updated);
}
