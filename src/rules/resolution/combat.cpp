#include "rules/resolution/combat.h"

#include "rules/core/geometry.h"
#include "rules/core/random.h"
#include "rules/core/state.h"
#include "rules/resolution/battleview.h"
#include "rules/resolution/occupancy.h"
#include "rules/ships/stats.h"

#include <vector>

namespace {

constexpr int GunReach = 4;

struct WeaponInfo {
    int Chance; // in 12
    int Damage;
    int Colour;
};

// Lasers, missiles and plasma guns; nullptr for any other pod.
const WeaponInfo* Weapon(char pod) {
    static constexpr WeaponInfo Plasma{6, 4, 14};
    static constexpr WeaponInfo Laser{6, 2, 12};
    static constexpr WeaponInfo Missile{4, 3, 9};
    switch (pod) {
    case 'P':
        return &Plasma;
    case 'L':
        return &Laser;
    case 'M':
        return &Missile;
    default:
        return nullptr;
    }
}

// The enemies at the smallest distance within reach, in scan order, into
// list. A long tie (starbases sharing a square) is never cut short, so the
// choice stays uniform.
void FindTargets(int player, const ShipRecord& shooter, const Occupancy& occupancy,
                 std::vector<ShipSlot>& list) {
    list.clear();
    if (shooter.IsStarBase && !Game.Settings.BasesCanBeShot) {
        return;
    }
    // Most ships have no other player's ship anywhere near, let alone an
    // enemy's: one look for all of them.
    const unsigned others = ((2U << PlayersInPlay()) - 2U) & ~(1U << player);
    if (!occupancy.AnyMayBeNear(others, shooter.LocX, shooter.LocY, GunReach)) {
        return;
    }
    const int team = Game.Players[player].Team;
    unsigned enemies = 0;
    for (int q = 1; q <= PlayersInPlay(); ++q) {
        if (q != player && Game.Players[q].Team != team) {
            enemies |= 1U << q;
        }
    }
    int best = 5000;
    for (int q = 1; q <= MaxPlayers; ++q) {
        if ((enemies >> q & 1U) == 0) {
            continue;
        }
        for (int k : occupancy.ShipsNear(q, shooter.LocX, shooter.LocY, GunReach)) {
            const ShipRecord& target = ShipOf(q, k);
            if (target.Cloaked) {
                continue;
            }
            int d = AxisDistance(shooter.LocX, shooter.LocY, target.LocX, target.LocY);
            if (d > best) {
                continue;
            }
            if (d < best) {
                list.clear();
                best = d;
            }
            list.push_back({q, k});
        }
    }
}

// The list of targets, kept from shot to shot so that finding none or a few
// costs no allocation.
thread_local std::vector<ShipSlot> Targets;

// Where the ship stands.
MapPoint Where(const ShipRecord& ship) {
    return {ship.LocX, ship.LocY};
}

// The ship is lost: its slot is freed and the view told, with the record as it
// stood.
void Lose(int player, int slot) {
    ShipRecord& ship = ShipOf(player, slot);
    ship.InUse = false;
    CurrentBattleView().Destroyed({player, slot}, ship);
}

} // namespace

void FireWeapons(int player, int slot, bool& combatHappened, const Occupancy& occupancy) {
    BattleView& view = CurrentBattleView();
    view.HideMouse();

    const ShipRecord& shooter = ShipOf(player, slot);
    if (shooter.Cloaked) {
        return;
    }
    FindTargets(player, shooter, occupancy, Targets);
    if (Targets.empty()) {
        return;
    }
    // Drawn even for a ship without pods, so the random numbers run the same course.
    const ShipSlot chosen =
        Targets[static_cast<std::size_t>(Random(static_cast<int>(Targets.size())))];
    if (shooter.Pods.Empty()) {
        return;
    }
    const ShipRecord& target = ShipOf(chosen.Player, chosen.Slot);

    const int targeters = CountPods(shooter.Pods, 'T');
    const int ecm = CountPods(target.Pods, 'E');
    const MapPoint from = Where(shooter);
    const MapPoint to = Where(target);

    bool firstShot = true;
    const PodString pods = shooter.Pods;
    for (char pod : pods.View()) {
        const WeaponInfo* weapon = Weapon(pod);
        if (weapon == nullptr) {
            continue;
        }
        // A destroyed target draws no more fire.
        if (target.Armor <= 0) {
            break;
        }
        combatHappened = true;
        if (firstShot) {
            firstShot = false;
            view.ShowFightAt(from);
            view.ShowWorking();
            view.OpenFire({player, slot}, from);
        }
        view.Shot({player, slot}, from, {false, chosen}, to, weapon->Colour);
        PlayEffect(EffectKind::Shot);
        int chance = weapon->Chance + targeters - ecm + (shooter.RobotCrew ? 1 : 0);
        int roll = Random(12);
        if (chance >= 0 && roll < chance) {
            view.Hit(chosen, to);
            PlayEffect(EffectKind::Hit);
            DamageShip(chosen.Player, chosen.Slot, weapon->Damage);
            view.HitOver();
        }
        view.ShotOver();
        view.Pause();
        view.ShowWorking();
    }
}

void DamageShip(int player, int slot, int damage) {
    ShipRecord& ship = ShipOf(player, slot);
    ship.Armor = To16(ship.Armor - damage);
    if (ship.Armor > 0) {
        return;
    }
    Lose(player, slot);
    PlayEffect(EffectKind::Hit);
    if (CountPods(ship.Pods, 'B') >= 1) {
        BombBlast(player, slot);
    }
}

void BombBlast(int player, int slot) {
    ShipRecord& bomb = ShipOf(player, slot);
    const int bombs = CountPods(bomb.Pods, 'B');
    if (bombs < 1) {
        return;
    }
    const int reach = bombs / 2 + 1;
    BattleView& view = CurrentBattleView();

    // Everyone in reach, whatever their allegiance, the bomb's own slot aside.
    auto inReach = [&](int q, int k) {
        const ShipRecord& other = ShipOf(q, k);
        return !(q == player && k == slot) && other.InUse &&
               WithinReach(other.LocX, other.LocY, bomb.LocX, bomb.LocY, reach);
    };

    for (int wave = 1; wave <= bombs; ++wave) {
        // A ship blown up by its own hand is lost with its first wave.
        if (bomb.InUse) {
            Lose(player, slot);
        }
        view.Blast(Explosion::Bombs, {player, slot}, Where(bomb));
        PlayEffect(EffectKind::Blast);
        for (int q = 1; q <= PlayersInPlay(); ++q) {
            for (int k = 1; k <= MaxShips; ++k) {
                if (!inReach(q, k)) {
                    continue;
                }
                ShipRecord& other = ShipOf(q, k);
                view.CaughtInBlast({q, k}, Where(other));
                if (!other.IsStarBase || Game.Settings.BasesCanBeBombed) {
                    other.Armor = To16(other.Armor - (Random(4) + 3));
                }
                if (other.Armor <= 0) {
                    Lose(q, k);
                    PlayEffect(EffectKind::Hit);
                    // The chain reaction runs to its end before this wave goes on.
                    if (CountPods(other.Pods, 'B') >= 1) {
                        BombBlast(q, k);
                    }
                    view.HitOver();
                }
            }
        }
        PlayEffect(EffectKind::Blast);
        view.BlastOver();
    }
}
