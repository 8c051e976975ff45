#include "rules/resolution/ordnance.h"

#include "rules/core/geometry.h"
#include "rules/core/random.h"
#include "rules/core/state.h"
#include "rules/resolution/battleview.h"
#include "rules/resolution/combat.h"
#include "rules/resolution/occupancy.h"
#include "rules/ships/stats.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr int LoaderReach = 4;
constexpr int TorpedoFlight = 24;
constexpr int TorpedoScatter = 4;
constexpr int DetonationReach = 3;
constexpr int BlastRings = 3;
constexpr int DefenceReach = 4;
constexpr int MineTrigger = 1;
constexpr int MineBlast = 2;
constexpr int ReloadTurns = 5;
// Counts torpedoes engaged, not shots: a ship with 2 pods can fire up to 2 shots at each of 2
// torpedoes.
constexpr int MaxEngagements = 2;
constexpr int OldAge = 100;
// The colour of an anti-torpedo shot.
constexpr int AntiTorpedoColour = 15;

// The eight rays of a torpedo blast, in the order they are searched.
constexpr std::array<std::array<int, 2>, 8> Rays{
    {{1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}}};

OrdnanceRecord& OrdnanceOf(int player, int slot) {
    return Game.Players[player].Ordnance[slot];
}

// Slots run from 1, so 0 can mean that none is free. Callers must test for it before they index
// the table.
int FreeOrdnanceSlot(int player, int lastSlot) {
    for (int j = 1; j <= lastSlot; ++j) {
        if (OrdnanceOf(player, j).Kind == OrdnanceFree) {
            return j;
        }
    }
    return 0;
}

bool Same(int x1, int y1, int x2, int y2) {
    return x1 == x2 && y1 == y2;
}

// The ordnance slots of every player that held a mine or a torpedo when it
// was taken, a bit for each slot. Nothing is laid or launched during the
// ordnance step, so the slots of one taken as it begins hold every object of
// the step; one freed since is still listed, and the loops look at its record.
class LiveOrdnance {
  public:
    static LiveOrdnance Now() {
        LiveOrdnance live;
        for (int q = 1; q <= MaxPlayers; ++q) {
            std::uint64_t bits = 0;
            // Laid out flat: a compare and a shift for each slot.
#pragma GCC unroll 64
            for (int j = MaxOrdnance; j >= 1; --j) {
                bits = bits << 1U | std::uint64_t{OrdnanceOf(q, j).Kind > 0};
            }
            live.bits_[static_cast<std::size_t>(q - 1)] = bits;
        }
        return live;
    }

    // The listed slots of the player, ascending: for (int j : live.SlotsOf(q)).
    class Slots {
      public:
        struct End {};
        class Iterator {
          public:
            int operator*() const { return std::countr_zero(bits_) + 1; }
            Iterator& operator++() {
                bits_ &= bits_ - 1;
                return *this;
            }
            bool operator!=(End) const { return bits_ != 0; }

          private:
            friend class Slots;
            explicit Iterator(std::uint64_t bits) : bits_(bits) {}
            std::uint64_t bits_;
        };
        Iterator begin() const { return Iterator(bits_); }
        End end() const { return {}; }

      private:
        friend class LiveOrdnance;
        explicit Slots(std::uint64_t bits) : bits_(bits) {}
        std::uint64_t bits_;
    };
    Slots SlotsOf(int player) const {
        return Slots(bits_[static_cast<std::size_t>(player - 1)]);
    }

  private:
    static_assert(MaxOrdnance == 64, "a bit for every slot");
    std::array<std::uint64_t, MaxPlayers> bits_{};
};

// Nudges the object until it shares its square with no other ordnance, no
// star and, for a torpedo, no live ship. A mine stays on its layer's square.
// The other ordnance is looked for among the live slots.
void PushOffOrdnance(int owner, int slot, const LiveOrdnance& live) {
    OrdnanceRecord& object = OrdnanceOf(owner, slot);
    const bool torpedo = object.Kind == OrdnanceTorpedo;
    bool found = true;
    while (found) {
        found = false;
        for (int q = 1; q <= MaxPlayers; ++q) {
            for (int j : live.SlotsOf(q)) {
                const OrdnanceRecord& other = OrdnanceOf(q, j);
                if ((q == owner && j == slot) || other.Kind <= 0) {
                    continue;
                }
                if (Same(other.LocX, other.LocY, object.LocX, object.LocY)) {
                    Nudge(object.LocX, object.LocY);
                    found = true;
                }
            }
        }
        if (torpedo) {
            for (int q = 1; q <= MaxPlayers; ++q) {
                for (int k = 1; k <= MaxShips; ++k) {
                    const ShipRecord& ship = ShipOf(q, k);
                    if (ship.InUse && Same(ship.LocX, ship.LocY, object.LocX, object.LocY)) {
                        Nudge(object.LocX, object.LocY);
                        found = true;
                    }
                }
            }
        }
        for (const StarRecord& star : Game.Stars) {
            if (Same(star.StarX, star.StarY, object.LocX, object.LocY)) {
                Nudge(object.LocX, object.LocY);
                found = true;
            }
        }
    }
}

// Moves each axis on its own by at most 24 and never past the target. From (10, 10) toward (50,
// 60) the first flight ends at (34, 34), the second at (50, 58) and the third on the target.
void FlyTowardTarget(OrdnanceRecord& object) {
    auto step = [](std::int16_t& at, int target) {
        if (std::abs(at - target) <= TorpedoFlight) {
            at = To16(target);
        } else {
            at = To16(at > target ? at - TorpedoFlight : at + TorpedoFlight);
        }
    };
    if (AxisDistance(object.LocX, object.LocY, object.TargetX, object.TargetY) <= TorpedoFlight) {
        object.LocX = object.TargetX;
        object.LocY = object.TargetY;
    } else {
        step(object.LocX, object.TargetX);
        step(object.LocY, object.TargetY);
    }
}

// A ship of the moving player within reach sets off another player's mine;
// starbases never do.
bool MineTriggered(const OrdnanceRecord& mine, int owner, int mover) {
    // The layer's own ships do not set the mine off, though ExplodeMine does damage them when they
    // are in its blast.
    if (owner == mover) {
        return false;
    }
    for (int k = 1; k <= MaxShips; ++k) {
        const ShipRecord& ship = ShipOf(mover, k);
        if (ship.InUse && !ship.IsStarBase &&
            WithinReach(ship.LocX, ship.LocY, mine.LocX, mine.LocY, MineTrigger)) {
            return true;
        }
    }
    return false;
}

// How every mine and torpedo explosion opens: the zoomed map around the
// object, the blast at its centre and the blast sound.
void ShowExplosionOf(Explosion what, int owner, int slot, bool& combatHappened) {
    BattleView& view = CurrentBattleView();
    const OrdnanceRecord& object = OrdnanceOf(owner, slot);
    const MapPoint at{object.LocX, object.LocY};
    view.HideMouse();
    // This unit sets the flag but does not clear it, so the caller has to give it a starting
    // value.
    combatHappened = true;
    view.ShowFightAt(at);
    view.ShowWorking();
    // The caller ends this blast with BlastOver, after it has shown the hits.
    view.Blast(what, {owner, slot}, at);
    PlayEffect(EffectKind::Blast);
}

// The blast reaches 2 while the trigger reaches 1, so ships that did not set the mine off can be
// hit too, whoever owns them.
void ExplodeMine(int owner, int slot, bool& combatHappened) {
    BattleView& view = CurrentBattleView();
    OrdnanceRecord& mine = OrdnanceOf(owner, slot);
    const int x = mine.LocX;
    const int y = mine.LocY;
    ShowExplosionOf(Explosion::Mine, owner, slot, combatHappened);
    for (int q = 1; q <= PlayersInPlay(); ++q) {
        for (int k = 1; k <= MaxShips; ++k) {
            const ShipRecord& ship = ShipOf(q, k);
            if (!ship.InUse || !WithinReach(ship.LocX, ship.LocY, x, y, MineBlast)) {
                continue;
            }
            view.Hit({q, k}, {ship.LocX, ship.LocY});
            PlayEffect(EffectKind::Hit);
            // Random(4) gives 0 to 3, so each ship takes 2 to 5 damage from its own roll.
            DamageShip(q, k, Random(4) + 2);
            view.HitOver();
        }
    }
    view.BlastOver();
    mine.Kind = OrdnanceFree;
}

// The moving player's anti-torpedo pods near another player's torpedo: each
// ship within reach engages it (drawn even when it has no shots left), and
// shoots with each pod while it has engagements to spare.
void DefendAgainstTorpedo(int owner, int slot, int mover, bool& combatHappened) {
    BattleView& view = CurrentBattleView();
    OrdnanceRecord& torpedo = OrdnanceOf(owner, slot);
    const MapPoint at{torpedo.LocX, torpedo.LocY};
    for (int k = 1; k <= MaxShips && torpedo.Kind > 0; ++k) {
        ShipRecord& defender = ShipOf(mover, k);
        if (!defender.InUse ||
            !WithinReach(defender.LocX, defender.LocY, torpedo.LocX, torpedo.LocY, DefenceReach)) {
            continue;
        }
        const int pods = CountPods(defender.Pods, 'V');
        if (pods < 1) {
            continue;
        }
        const MapPoint from{defender.LocX, defender.LocY};
        view.HideMouse();
        combatHappened = true;
        view.ShowFightAt(from);
        view.ShowWorking();
        defender.AtcEngagements = To16(defender.AtcEngagements + 1);
        const int targeters = CountPods(defender.Pods, 'T');
        for (int n = 1; n <= pods; ++n) {
            if (defender.AtcEngagements > MaxEngagements || torpedo.Kind <= 0) {
                continue;
            }
            view.Shot({mover, k}, from, {true, {owner, slot}}, at, AntiTorpedoColour);
            PlayEffect(EffectKind::Shot);
            view.ShotOver();
            if (Random(24) + targeters >= 12) {
                view.Blast(Explosion::TorpedoShotDown, {owner, slot}, at);
                PlayEffect(EffectKind::Blast);
                view.BlastOver();
                torpedo.Kind = OrdnanceFree;
            }
        }
    }
}

// One ship on a blasted square: the hit, its sound, 3 to 5 damage (halved
// from ring 3 on).
void TorpedoHit(int q, int k, int ring) {
    BattleView& view = CurrentBattleView();
    const ShipRecord& ship = ShipOf(q, k);
    view.Hit({q, k}, {ship.LocX, ship.LocY});
    PlayEffect(EffectKind::Hit);
    int damage = Random(3) + 3;
    // On ring 3 the rolls 3, 4 and 5 become 1, 2 and 2.
    if (ring >= 3) {
        damage >>= 1;
    }
    DamageShip(q, k, damage);
    view.HitOver();
}

// A torpedo at its target: its own square, then eight rays out to ring 3,
// each stopped by the first ship it hits.
void DetonateTorpedo(int owner, int slot, bool& combatHappened) {
    BattleView& view = CurrentBattleView();
    OrdnanceRecord& torpedo = OrdnanceOf(owner, slot);
    const int x = torpedo.LocX;
    const int y = torpedo.LocY;
    ShowExplosionOf(Explosion::Torpedo, owner, slot, combatHappened);
    // The rings ask which ships stand on each square.
    Occupancy& occupancy = ResolutionOccupancy();
    occupancy.Update();
    // The result is ignored on purpose of the pattern: a ship at the centre does not stop the
    // rays.
    TorpedoHitAt(0, x, y, 0, 0, occupancy);
    for (const auto& ray : Rays) {
        for (int ring = 1; ring <= BlastRings; ++ring) {
            // Ring 2 of the ray (-1, 1) tests (x - 2, y + 2). Ships sharing that square are hit
            // together before the ray stops.
            if (TorpedoHitAt(ring, x, y, ray[0] * ring, ray[1] * ring, occupancy) != 0) {
                break;
            }
        }
    }
    // Freed after the hits, so the record still describes the torpedo while its explosion is being
    // shown.
    torpedo.Kind = OrdnanceFree;
    view.BlastOver();
}

// Every pod's reload counts down by a turn, those within the pods' length.
void CountDownReloads(ShipRecord& ship) {
    // Most ships have nothing to count down: a look at all nine at once.
    std::uint64_t firstEight = 0;
    static_assert(MaxPods == 9);
    std::memcpy(&firstEight, &ship.PodReload[1], sizeof firstEight);
    if ((firstEight | ship.PodReload[9]) == 0) {
        return;
    }
    for (int k = 1; k <= static_cast<int>(ship.Pods.Size()); ++k) {
        std::uint8_t& reload = ship.PodReload[k];
        if (reload > 0) {
            --reload;
        }
    }
}

// The position of the highest torpedo tube whose reload is done, or 0.
int ReadyTube(const ShipRecord& ship) {
    const std::string_view pods = ship.Pods.View();
    for (int k = static_cast<int>(pods.size()); k >= 1; --k) {
        if (ship.PodReload[k] == 0 && pods[static_cast<std::size_t>(k - 1)] == 'O') {
            return k;
        }
    }
    return 0;
}

} // namespace

void LayMine(int player, int slot) {
    ShipRecord& ship = ShipOf(player, slot);
    if (!ship.InUse || !ship.MineLaying || !HasPod(ship, 'W') || ship.Mines == 0) {
        return;
    }
    const int j = FreeOrdnanceSlot(player, MaxMineSlots);
    if (j == 0) {
        return;
    }
    OrdnanceRecord& mine = OrdnanceOf(player, j);
    mine.LocX = ship.LocX;
    mine.LocY = ship.LocY;
    mine.Kind = OrdnanceMine;
    mine.Age = 0;
    ship.Mines = To16(ship.Mines - 1);
    PushOffOrdnance(player, j, LiveOrdnance::Now());
}

void ServiceTorpedoes(int player, int slot) {
    ShipRecord& ship = ShipOf(player, slot);

    // A loader keeps three torpedoes for each of its own tubes and hands the
    // rest out, lowest slot first. A wreck hands out nothing.
    if (ship.InUse && ship.Torps >= 1 && HasPod(ship, 'K')) {
        int surplus = ship.Torps - 3 * CountPods(ship.Pods, 'O');
        for (int k = 1; k <= MaxShips && surplus >= 1; ++k) {
            ShipRecord& receiver = ShipOf(player, k);
            if (!receiver.InUse ||
                !WithinReach(receiver.LocX, receiver.LocY, ship.LocX, ship.LocY, LoaderReach) ||
                !HasPod(receiver, 'O')) {
                continue;
            }
            const int room = MaxTorps(receiver) - receiver.Torps;
            if (room <= 0) {
                continue;
            }
            const int give = std::min(room, surplus);
            // Giving to itself changes nothing but still uses up the surplus.
            ship.Torps = To16(ship.Torps - give);
            receiver.Torps = To16(receiver.Torps + give);
            surplus -= give;
        }
    }

    CountDownReloads(ship);
    // The highest tube that is ready fires; a ship without tubes has none ready.
    if (!ship.InUse || !ship.TorpedoFiring || ship.Torps == 0) {
        return;
    }
    const int ready = ReadyTube(ship);
    if (ready == 0) {
        return;
    }
    const int j = FreeOrdnanceSlot(player, MaxOrdnance);
    if (j == 0) {
        return;
    }
    ship.PodReload[ready] = ReloadTurns;
    OrdnanceRecord& torpedo = OrdnanceOf(player, j);
    torpedo.LocX = ship.LocX;
    torpedo.LocY = ship.LocY;
    torpedo.TargetX = To16(ship.TargetX + Random(2 * TorpedoScatter + 1) - TorpedoScatter);
    torpedo.TargetY = To16(ship.TargetY + Random(2 * TorpedoScatter + 1) - TorpedoScatter);
    torpedo.Kind = OrdnanceTorpedo;
    torpedo.Age = 0;
    ship.Torps = To16(ship.Torps - 1);
}

void ResolveOrdnance(bool& combatHappened) {
    const int mover = Game.CurrentPlayer;
    if (!ValidPlayer(mover)) {
        return;
    }
    const LiveOrdnance live = LiveOrdnance::Now();
    for (int owner = 1; owner <= PlayersInPlay(); ++owner) {
        for (int j : live.SlotsOf(owner)) {
            OrdnanceRecord& object = OrdnanceOf(owner, j);
            if (object.Kind <= 0) {
                continue;
            }
            if (object.Kind == OrdnanceMine) {
                object.TargetX = object.LocX;
                object.TargetY = object.LocY;
            }
            if (owner == mover) {
                FlyTowardTarget(object);
            }
            if (object.Age < OldAge) {
                ++object.Age;
            }
            // Torpedoes always, mines only in the resolution that laid them.
            if (object.Kind == OrdnanceTorpedo || object.Age < 2) {
                PushOffOrdnance(owner, j, live);
            }
            if (object.Kind == OrdnanceMine) {
                if (MineTriggered(object, owner, mover)) {
                    ExplodeMine(owner, j, combatHappened);
                }
            } else if (object.Kind == OrdnanceTorpedo) {
                if (owner != mover) {
                    DefendAgainstTorpedo(owner, j, mover, combatHappened);
                }
                if (owner == mover && object.Kind > 0 &&
                    WithinReach(object.LocX, object.LocY, object.TargetX, object.TargetY,
                                DetonationReach)) {
                    DetonateTorpedo(owner, j, combatHappened);
                }
            }
        }
    }
}

// Handing the previous hit back to ShipOn asks for the next ship on the same square, and Player 0
// ends the walk. Ship slots start at 1, so a result of 0 can stand for no hit.
int TorpedoHitAt(int ring, int x, int y, int dx, int dy, const Occupancy& occupancy) {
    int lastHit = 0;
    for (ShipSlot hit = occupancy.ShipOn(x + dx, y + dy);
         hit.Player != 0 && hit.Player <= PlayersInPlay();
         hit = occupancy.ShipOn(x + dx, y + dy, hit)) {
        TorpedoHit(hit.Player, hit.Slot, ring);
        lastHit = hit.Slot;
    }
    return lastHit;
}
