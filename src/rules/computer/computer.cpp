#include "rules/computer/computer.h"

#include "rules/computer/designs.h"
#include "rules/core/geometry.h"
#include "rules/core/random.h"
#include "rules/core/state.h"
#include "rules/orders/services.h"
#include "rules/resolution/battleview.h"
#include "rules/resolution/movement.h"
#include "rules/ships/construction.h"
#include "rules/ships/fleet.h"
#include "rules/ships/stats.h"

#include <array>
#include <cassert>
#include <span>
#include <vector>

namespace {

constexpr int RepairCost = 1500;
constexpr int BasePatchCost = 500;
constexpr std::size_t MaxTorpedoList = 40;

bool IsLiveStarBase(const ShipRecord& ship) {
    return ship.InUse && ship.IsStarBase;
}

// The warships' guard of a starbase: the weapon rating of every live ship of
// its owner within 4 of it, the starbases themselves left out.
int GuardOf(const PlayerRecord& owner, const ShipRecord& base) {
    int guard = 0;
    for (const ShipRecord& ship : owner.Ships) {
        if (ship.InUse && !ship.IsStarBase &&
            WithinReach(ship.LocX, ship.LocY, base.LocX, base.LocY, 4)) {
            guard += WeaponRating(ship.Pods);
        }
    }
    return guard;
}

// Answers about points, kept for one turn: the ships given orders share a
// few destinations (the warships sent against one target above all), and
// nothing an answer reads changes during the turn. 64 places, a point in its
// one place; a later point that falls there takes it over.
template <typename Answer> class PointAnswers {
  public:
    // The answer kept for the point, or nullptr.
    const Answer* Find(int x, int y) const {
        const Entry& entry = entries_[Place(x, y)];
        return entry.Known && entry.X == x && entry.Y == y ? &entry.Value : nullptr;
    }
    void Keep(int x, int y, const Answer& value) { entries_[Place(x, y)] = {x, y, true, value}; }

  private:
    static constexpr unsigned Bits = 6;
    static std::size_t Place(int x, int y) {
        const std::uint32_t key = std::uint32_t{static_cast<std::uint16_t>(x)} << 16U |
                                  std::uint32_t{static_cast<std::uint16_t>(y)};
        return (key * 0x9E3779B9U) >> (32U - Bits);
    }
    struct Entry {
        int X = 0;
        int Y = 0;
        bool Known = false;
        Answer Value{};
    };
    std::array<Entry, std::size_t{1} << Bits> entries_{};
};

// Every live starbase of players 1..PlayersInGame, in player and then slot
// order, the order of every scan below. A computer turn buys ships at its
// starbases and gives orders, asking where starbases are, how many and how
// well guarded, several times per ship; no starbase appears or goes meanwhile
// and no ship moves, so one list serves the whole turn (a guard is summed when
// first asked, once the ships are bought). The starbases of the player whose
// turn it is are listed at once; the others' when first asked about, as a turn
// with no target asks about its own only.
class StarBaseList {
  public:
    explicit StarBaseList(int own) : own_(own) {
        if (InList(own)) {
            for (int slot = 1; slot <= MaxShips; ++slot) {
                const ShipRecord& ship = Game.Players[own].Ships[slot];
                if (IsLiveStarBase(ship)) {
                    ownBases_[ownCount_++] = {
                        own, Game.Players[own].Team, slot, ship.LocX, ship.LocY, -1};
                }
            }
        }
    }

    // The highest-numbered player with a starbase within 2 of the point.
    int OwnerNear(int x, int y) {
        if (const int* known = ownersNear_.Find(x, y)) {
            assert(*known == ScanOwnerNear(x, y));
            return *known;
        }
        const int owner = ScanOwnerNear(x, y);
        ownersNear_.Keep(x, y, owner);
        return owner;
    }

    // The highest-numbered player of the team with a starbase on the point.
    int TeamOwnerOn(int team, int x, int y) {
        const std::vector<Entry>& all = All();
        for (auto b = all.rbegin(); b != all.rend(); ++b) {
            if (b->X == x && b->Y == y && b->Team == team) {
                return b->Player;
            }
        }
        return 0;
    }

    // The other players' starbase nearest the point within r, the first in
    // the list's order on a tie; the answers for the list's own player are kept.
    BaseRef NearestForeign(int p, int x, int y, int r) {
        if (p != own_) {
            return ScanNearestForeign(p, x, y, r);
        }
        if (const Foreign* known = foreignNear_.Find(x, y); known != nullptr && known->Reach == r) {
            assert(SameBase(known->Found, ScanNearestForeign(p, x, y, r)));
            return known->Found;
        }
        const BaseRef found = ScanNearestForeign(p, x, y, r);
        foreignNear_.Keep(x, y, {r, found});
        return found;
    }

    // Slots of q's starbases, in slot order; none for a player not in play.
    template <typename Visit> void ForEachOf(int q, Visit visit) {
        for (const Entry& b : Of(q)) {
            visit(b.Slot);
        }
    }

    // As NearestStarBase of the movement rules: lowest slot on a tie.
    int NearestOf(int q, int x, int y) {
        int result = 0;
        int best = 10000;
        for (const Entry& b : Of(q)) {
            int d = AxisDistance(b.X, b.Y, x, y);
            if (d < best) {
                best = d;
                result = b.Slot;
            }
        }
        return result;
    }

    // As StarBaseCount.
    int CountOf(int q) {
        if (!InList(q)) {
            return StarBaseCount(q);
        }
        assert(static_cast<int>(Of(q).size()) == StarBaseCount(q));
        return static_cast<int>(Of(q).size());
    }

    // As RandomStarBase: the same draw picks the same starbase.
    int RandomOf(int q) {
        if (!InList(q)) {
            return RandomStarBase(q);
        }
        const std::span<Entry> bases = Of(q);
        const int k = Random(static_cast<int>(bases.size()));
        return bases.empty() ? 0 : bases[static_cast<std::size_t>(k)].Slot;
    }

    // As WeakestStarBase, with the same draws; the guards are summed once.
    int WeakestOf(int q) {
        int best = 10000;
        int result = 0;
        const std::span<Entry> bases = Of(q);
        if (!bases.empty() && bases.front().Guard < 0) {
            SumGuards(Game.Players[q], bases);
        }
        for (const Entry& b : bases) {
            // The coin is tossed only for a guard not below the best.
            if (b.Guard < best || (b.Guard < best + 6 && Random(2) == 0)) {
                best = b.Guard;
                result = b.Slot;
            }
        }
        return result;
    }

  private:
    int ScanOwnerNear(int x, int y) {
        const std::vector<Entry>& all = All();
        for (auto b = all.rbegin(); b != all.rend(); ++b) {
            if (WithinReach(b->X, b->Y, x, y, 2)) {
                return b->Player;
            }
        }
        return 0;
    }

    BaseRef ScanNearestForeign(int p, int x, int y, int r) {
        BaseRef found;
        int best = 5000;
        for (const Entry& b : All()) {
            if (b.Player == p) {
                continue;
            }
            int d = AxisDistance(b.X, b.Y, x, y);
            if (d <= r && d < best) {
                best = d;
                found = {b.Player, b.Slot};
            }
        }
        return found;
    }

    [[maybe_unused]] static bool SameBase(BaseRef a, BaseRef b) {
        return a.Player == b.Player && a.Slot == b.Slot;
    }

    struct Foreign {
        int Reach = 0;
        BaseRef Found;
    };

    struct Entry {
        int Player;
        int Team; // the player's
        int Slot;
        std::int16_t X;
        std::int16_t Y;
        int Guard; // -1 until first asked, for all of the player's at once
    };
    static bool InList(int q) { return q >= 1 && q <= Game.PlayersInGame; }

    // GuardOf every one of owner's starbases, in one pass over its ships.
    static void SumGuards(const PlayerRecord& owner, std::span<Entry> bases) {
        for (Entry& b : bases) {
            b.Guard = 0;
        }
        for (const ShipRecord& ship : owner.Ships) {
            if (!ship.InUse || ship.IsStarBase) {
                continue;
            }
            for (Entry& b : bases) {
                if (WithinReach(ship.LocX, ship.LocY, b.X, b.Y, 4)) {
                    b.Guard += WeaponRating(ship.Pods);
                }
            }
        }
        for ([[maybe_unused]] const Entry& b : bases) {
            assert(b.Guard == GuardOf(owner, owner.Ships[b.Slot]));
        }
    }

    // Every player's starbases, listed on the first call.
    const std::vector<Entry>& All() {
        if (!allListed_) {
            ListAll();
        }
        return all_;
    }

    void ListAll() {
        allListed_ = true;
        all_.reserve(MaxPlayers * MaxShips);
        for (int q = 1; q <= Game.PlayersInGame; ++q) {
            first_[static_cast<std::size_t>(q)] = static_cast<int>(all_.size());
            if (q == own_) {
                all_.insert(all_.end(), ownBases_.begin(), ownBases_.begin() + ownCount_);
            } else {
                for (int slot = 1; slot <= MaxShips; ++slot) {
                    const ShipRecord& ship = Game.Players[q].Ships[slot];
                    if (IsLiveStarBase(ship)) {
                        all_.push_back({q, Game.Players[q].Team, slot, ship.LocX, ship.LocY, -1});
                    }
                }
            }
            end_[static_cast<std::size_t>(q)] = static_cast<int>(all_.size());
        }
    }

    // Player q's entries; empty for a player not in play.
    std::span<Entry> Of(int q) {
        if (q == own_) {
            return {ownBases_.data(), static_cast<std::size_t>(ownCount_)};
        }
        All();
        const auto k = static_cast<std::size_t>(q);
        return {all_.data() + first_[k], static_cast<std::size_t>(end_[k] - first_[k])};
    }

    int own_;
    std::array<Entry, MaxShips> ownBases_;
    int ownCount_ = 0;
    bool allListed_ = false;
    std::vector<Entry> all_;
    // Player q's entries in all_ are first_[q] .. end_[q] - 1; empty for a player not in play.
    std::array<int, MaxPlayers + 1> first_{};
    std::array<int, MaxPlayers + 1> end_{};
    PointAnswers<int> ownersNear_;
    PointAnswers<Foreign> foreignNear_;
};

void PatchStarBases(PlayerRecord& player, StarBaseList& bases, int p) {
    bases.ForEachOf(p, [&](int slot) {
        ShipRecord& base = player.Ships[slot];
        if (player.Money >= BasePatchCost && base.Armor < Game.Settings.BaseHitPoints &&
            Random(4) == 0) {
            player.Money -= BasePatchCost;
            ++base.Armor;
        }
    });
}

// fleet holds p's counts and is kept up to date with every ship bought.
void BuyShips(int p, StarBaseList& bases, FleetCounts& fleet) {
    PlayerRecord& player = Game.Players[p];
    if (bases.CountOf(p) < 1) {
        return;
    }
    int slot = 0;
    do {
        ShipRecord design = ComputerDesign(p, fleet);
        std::int32_t price = ShipValue(design);
        slot = 0;
        if (player.Money >= price) {
            slot = NewShip(p, bases.RandomOf(p), design);
        }
        if (slot > 0) {
            player.Money -= price;
            fleet.Add(player.Ships[slot]);
        }
    } while (slot != 0);
}

int ChooseTarget(int p, StarBaseList& bases, const FleetCounts& fleet) {
    assert(fleet.WeaponShips == WeaponShipCount(p));
    if (fleet.WeaponShips < 6 && bases.CountOf(p) != 0) {
        return 0;
    }
    int others = 0;
    for (int q = 1; q <= Game.PlayersInGame; ++q) {
        if (q != p && bases.CountOf(q) >= 1) {
            ++others;
        }
    }
    int target = 0;
    do {
        target = Random(Game.PlayersInGame) + 1;
    } while (!((target != p && bases.CountOf(target) >= 1) || others == 0));
    return target;
}

void ServiceAtHome(PlayerRecord& player, ShipRecord& ship, const PodCounts& pods, int home) {
    if (home < 1) {
        return;
    }
    const ShipRecord& base = player.Ships[home];
    if (!WithinReach(ship.LocX, ship.LocY, base.LocX, base.LocY, 4)) {
        return;
    }
    std::int16_t maxArmor = MaxArmor(ship.Pods);
    if (ship.Armor < maxArmor && player.Money >= RepairCost) {
        player.Money -= RepairCost;
        ship.Armor = maxArmor;
    }
    // Reloads do not look at the balance: money may go below 0.
    if (pods['K'] > 0 || pods['O'] > 0) {
        std::int16_t maxTorps = MaxTorps(ship);
        if (ship.Torps < maxTorps / 2) {
            player.Money = Saturated32(std::int64_t{player.Money} - TorpedoReloadPrice(ship));
            ship.Torps = maxTorps;
        }
    }
    if (pods['W'] > 0) {
        std::int16_t maxMines = MaxMines(ship);
        if (ship.Mines < maxMines / 2) {
            player.Money = Saturated32(std::int64_t{player.Money} - MineReloadPrice(ship));
            ship.Mines = maxMines;
        }
    }
}

// The highest-numbered player of p's team whose starbase nearest to the
// point stands exactly on it; p itself counts. A player's nearest starbase
// stands on the point exactly when one of its starbases does.
int FriendlyBaseOwnerAt(StarBaseList& bases, int p, std::int16_t x, std::int16_t y) {
    return bases.TeamOwnerOn(Game.Players[p].Team, x, y);
}

void SetDestination(ShipRecord& ship, const ShipRecord& to) {
    ship.DestX = to.LocX;
    ship.DestY = to.LocY;
}

// FlotillaLeaderOf(p, 1) for the warships GiveOrders sends, in slot order,
// each of which joins flotilla 1 and then leads it exactly when the answer is
// 0. Nothing else changes who leads meanwhile, so the lowest leader found
// stays the lowest until the ship sent becomes the first leader or the
// leader itself is sent and gives the role up; only then is the next one
// looked for, after it. Debug builds check every answer against the search.
class FlotillaOneLeader {
  public:
    explicit FlotillaOneLeader(int p) : p_(p) {}

    // The lowest leader of flotilla 1, the ship in `slot` having just joined.
    int Of(int slot) {
        if (last_ == 0) {
            leader_ = FlotillaLeaderOf(p_, 1);
        } else {
            if (leader_ == 0) {
                leader_ = last_; // the last ship sent took the role
            } else if (leader_ == last_) {
                leader_ = FlotillaLeaderFrom(p_, 1, last_ + 1); // and this one gave it up
            }
            if (Leads(slot) && (leader_ == 0 || slot < leader_)) {
                leader_ = slot;
            }
        }
        last_ = slot;
        assert(leader_ == FlotillaLeaderOf(p_, 1));
        return leader_;
    }

  private:
    bool Leads(int slot) const {
        const ShipRecord& ship = Game.Players[p_].Ships[slot];
        return ship.InUse && ship.FlotillaLeader && ship.Flotilla == 1;
    }
    int p_;
    int last_ = 0;   // slot of the last ship sent
    int leader_ = 0; // the answer given it
};

void GiveOrders(int p, int target, StarBaseList& bases) {
    PlayerRecord& player = Game.Players[p];
    FlotillaOneLeader leaders(p);
    for (int i = 1; i <= MaxShips; ++i) {
        ShipRecord& ship = player.Ships[i];
        if (!ship.InUse || ship.IsStarBase) {
            continue;
        }
        // Upkeep switches these off again on a ship without the pod.
        ship.MineLaying = true;
        ship.TorpedoFiring = true;
        ship.Cloaked = true;

        const PodCounts pods(ship.Pods);
        int home = bases.NearestOf(p, ship.LocX, ship.LocY);
        ServiceAtHome(player, ship, pods, home);

        int weapons = 0;
        if (pods['C'] > 0) {
            ship.AutoMine = true;
            ship.AnyBase = true;
            ship.AnyStar = true;
        } else {
            ship.AutoMine = false;
            weapons = pods['L'] + pods['M'] + pods['P'];
        }

        if (Game.Settings.GameType != 1) {
            continue;
        }

        if (target != 0 && pods['O'] > 0) {
            int b = bases.RandomOf(target);
            if (b >= 1) {
                ship.TargetX = Game.Players[target].Ships[b].LocX;
                ship.TargetY = Game.Players[target].Ships[b].LocY;
            }
        }

        // Closing in: a ship not bound for one of p's own starbases re-aims at
        // the other players' starbase nearest its destination.
        if (target != 0 && bases.OwnerNear(ship.DestX, ship.DestY) != p) {
            BaseRef foreign = bases.NearestForeign(p, ship.DestX, ship.DestY, 10);
            if (foreign.Slot != 0) {
                SetDestination(ship, Game.Players[foreign.Player].Ships[foreign.Slot]);
            }
        }

        if (weapons == 0 || target == 0) {
            continue;
        }

        // A warship already bound for some other starbase keeps its course;
        // a new one, one bound for a friendly starbase and one bound for no
        // starbase at all are sent against the target.
        bool headingHome = home >= 1 && ship.DestX == player.Ships[home].LocX &&
                           ship.DestY == player.Ships[home].LocY;
        if (!headingHome && FriendlyBaseOwnerAt(bases, p, ship.DestX, ship.DestY) == 0 &&
            bases.OwnerNear(ship.DestX, ship.DestY) != 0) {
            continue;
        }
        int b = bases.WeakestOf(target);
        ship.Flotilla = 1;
        // The search sees this ship too: a leader of flotilla 1 gives the
        // role up here and the next ship sent takes it.
        ship.FlotillaLeader = leaders.Of(i) == 0;
        if (b >= 1) {
            SetDestination(ship, Game.Players[target].Ships[b]);
        }
    }
}

struct TorpedoRef {
    int Player = 0;
    int Slot = 0;
};

void AimAntiTorpedoCraft(int p) {
    // The other players' torpedoes in player and slot order, found once: no
    // torpedo moves, comes or goes while orders are given.
    std::vector<TorpedoRef> torpedoes;
    for (int q = 1; q <= Game.PlayersInGame; ++q) {
        if (q == p) {
            continue;
        }
        const auto& ordnance = Game.Players[q].Ordnance;
        for (int j = 1; j <= MaxOrdnance; ++j) {
            if (ordnance[j].Kind == OrdnanceTorpedo) {
                torpedoes.push_back({q, j});
            }
        }
    }
    for (ShipRecord& ship : Game.Players[p].Ships) {
        if (torpedoes.empty()) {
            return;
        }
        if (!ship.InUse || !HasPod(ship, 'V')) {
            continue;
        }
        int reach = ShipSpeed(ship, LoadMode::Current) + 4;
        // Beyond 40 torpedoes in reach the later ones are not listed: the
        // craft has more than enough to chase.
        std::vector<TorpedoRef> list;
        for (const TorpedoRef& ref : torpedoes) {
            const OrdnanceRecord& x = Game.Players[ref.Player].Ordnance[ref.Slot];
            if (WithinReach(x.LocX, x.LocY, ship.LocX, ship.LocY, reach) &&
                list.size() < MaxTorpedoList) {
                list.push_back(ref);
            }
        }
        if (list.empty()) {
            continue;
        }
        ship.AutoMine = false;
        ship.Flotilla = 0;
        const TorpedoRef& chosen =
            list[static_cast<std::size_t>(Random(static_cast<int>(list.size())))];
        const OrdnanceRecord& torpedo = Game.Players[chosen.Player].Ordnance[chosen.Slot];
        std::int16_t x = torpedo.LocX;
        std::int16_t y = torpedo.LocY;
        Nudge(x, y);
        ship.DestX = x;
        ship.DestY = y;
    }
}

} // namespace

int RandomStarBase(int q) {
    int k = Random(StarBaseCount(q));
    for (int slot = 1; slot <= MaxShips; ++slot) {
        if (IsLiveStarBase(Game.Players[q].Ships[slot]) && k-- == 0) {
            return slot;
        }
    }
    return 0;
}

int WeakestStarBase(int q) {
    const PlayerRecord& player = Game.Players[q];
    int best = 10000;
    int result = 0;
    for (int b = 1; b <= MaxShips; ++b) {
        const ShipRecord& base = player.Ships[b];
        if (!IsLiveStarBase(base)) {
            continue;
        }
        int guard = GuardOf(player, base);
        // The coin is tossed only for a guard not below the best.
        if (guard < best || (guard < best + 6 && Random(2) == 0)) {
            best = guard;
            result = b;
        }
    }
    return result;
}

int StarBaseOwnerNear(std::int16_t x, std::int16_t y) {
    StarBaseList bases(0);
    return bases.OwnerNear(x, y);
}

BaseRef NearestForeignBase(int p, std::int16_t x, std::int16_t y, int r) {
    StarBaseList bases(0);
    return bases.NearestForeign(p, x, y, r);
}

void RunComputerTurn() {
    int p = Game.CurrentPlayer;
    PlayerRecord& player = Game.Players[p];

    ShowWorking();
    if (Random(10) == 0) {
        player.AiPosture = static_cast<std::int16_t>(3 - player.AiPosture);
    }
    StarBaseList bases(p);
    PatchStarBases(player, bases, p);
    FleetCounts fleet(p);
    BuyShips(p, bases, fleet);
    int target = ChooseTarget(p, bases, fleet);
    GiveOrders(p, target, bases);
    AimAntiTorpedoCraft(p);
}
