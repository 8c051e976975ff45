#include "rules/resolution/combat.h"

#include "rules/core/random.h"
#include "rules/core/state.h"
#include "rules/resolution/battleview.h"
#include "rules/resolution/movement.h"
#include "rules/resolution/occupancy.h"
#include "rules/resolution/records.h"
#include "rules/resolution/textbuffer.h"
#include "rules/ships/stats.h"

#include <array>
#include <cassert>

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

// Left uninitialised in the list: only the first Count entries are ever read,
// and clearing 400 of them for every shooter would cost more than the search.
struct ShipRef {
    std::int16_t Player;
    std::int16_t Slot;
};

// The enemies at the smallest distance within reach, in scan order. Sized for
// every ship of every player, so a long tie (starbases sharing a square) is
// never cut short and the choice stays uniform.
struct TargetList {
    std::array<ShipRef, MaxPlayers * MaxShips> Entries;
    int Count = 0;
};

#ifndef NDEBUG
// A live ship of player q within reach of the point in a slot outside the
// range: what the target search would have missed (debug builds check).
bool TargetMissed(int q, int x, int y, Occupancy::Slots counted) {
    for (int k = 1; k <= MaxShips; ++k) {
        const ShipRecord& ship = ShipOf(q, k);
        if (ship.InUse && WithinReach(ship.LocX, ship.LocY, x, y, GunReach) &&
            (k < counted.First || k > counted.Last)) {
            return true;
        }
    }
    return false;
}
#endif

void FindTargets(int player, const ShipRecord& shooter, const Occupancy* occupancy,
                 TargetList& list) {
    list.Count = 0;
    if (shooter.IsStarBase && !Game.Settings.BasesCanBeShot) {
        return;
    }
    const int team = Game.Players[player].Team;
    int best = 5000;
    for (int q = 1; q <= PlayersInPlay(); ++q) {
        if (q == player || Game.Players[q].Team == team) {
            continue;
        }
        // Only q's slots counted in reach could enter the list; with none, none can.
        Occupancy::Slots slots{0, 1, MaxShips};
        if (occupancy != nullptr) {
            slots = occupancy->ShipsNear(q, shooter.LocX, shooter.LocY, GunReach);
            assert(!TargetMissed(q, shooter.LocX, shooter.LocY, slots));
        }
        for (int k = slots.First; k <= slots.Last; ++k) {
            const ShipRecord& target = ShipOf(q, k);
            if (!target.InUse || target.Cloaked) {
                continue;
            }
            int d = AxisDistance(shooter.LocX, shooter.LocY, target.LocX, target.LocY);
            if (d > GunReach || d > best) {
                continue;
            }
            if (d < best) {
                list.Count = 0;
                best = d;
            }
            list.Entries[static_cast<std::size_t>(list.Count++)] =
                ShipRef{static_cast<std::int16_t>(q), static_cast<std::int16_t>(k)};
        }
    }
}

void MarkShooter(int player) {
    TextBuffer label;
    label.Add("Player #").Add(player).Add(":  (").Add(Game.TurnNumber).Add(")");
    CurrentBattleView().MarkShooter(label.View(), PlayerColour(player));
}

void Fire(int player, int slot, bool& combatHappened, const Occupancy* occupancy) {
    BattleView& view = CurrentBattleView();
    view.HideMouse();

    const ShipRecord& shooter = ShipOf(player, slot);
    if (shooter.Cloaked) {
        return;
    }
    TargetList list;
    FindTargets(player, shooter, occupancy, list);
    if (list.Count == 0) {
        return;
    }
    // Drawn even for a ship without pods, so the random numbers run the same course.
    const ShipRef chosen = list.Entries[static_cast<std::size_t>(Random(list.Count))];
    if (shooter.Pods.Empty()) {
        return;
    }
    const ShipRecord& target = ShipOf(chosen.Player, chosen.Slot);

    const int targeters = CountPods(shooter.Pods, 'T');
    const int ecm = CountPods(target.Pods, 'E');
    const int dx = target.LocX - shooter.LocX;
    const int dy = target.LocY - shooter.LocY;
    const int lineX = ZoomPixel(180, dx);
    const int lineY = ZoomPixel(180, dy);
    const int flashX = ZoomPixel(171, dx);
    const int flashY = ZoomPixel(173, dy);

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
            view.ShowFightAt(shooter.LocX, shooter.LocY);
            view.ShowWorking();
            MarkShooter(player);
        }
        view.ShotLine(180, 180, lineX, lineY, weapon->Colour);
        PlayEffect(2);
        int chance = weapon->Chance + targeters - ecm + (shooter.RobotCrew ? 1 : 0);
        int roll = Random(12);
        if (chance >= 0 && roll < chance) {
            view.HitFlash(flashX, flashY);
            PlayEffect(1);
            DamageShip(chosen.Player, chosen.Slot, weapon->Damage, shooter.LocX, shooter.LocY);
            view.HitFlash(flashX, flashY);
        }
        view.ShotLine(180, 180, lineX, lineY, weapon->Colour);
        view.Pause();
        view.ShowWorking();
    }
}

} // namespace

void FireWeapons(int player, int slot, bool& combatHappened) {
    Fire(player, slot, combatHappened, nullptr);
}

void FireWeapons(int player, int slot, bool& combatHappened, const Occupancy& occupancy) {
    Fire(player, slot, combatHappened, &occupancy);
}

void DamageShip(int player, int slot, int damage, int cx, int cy) {
    ShipRecord& ship = ShipOf(player, slot);
    ship.Armor = To16(ship.Armor - damage);
    if (ship.Armor > 0) {
        return;
    }
    ship.InUse = false;
    PlayEffect(1);
    if (CountPods(ship.Pods, 'B') >= 1) {
        BombBlast(player, slot, cx, cy);
    }
}

void BombBlast(int player, int slot, int cx, int cy) {
    ShipRecord& bomb = ShipOf(player, slot);
    const int bombs = CountPods(bomb.Pods, 'B');
    if (bombs < 1) {
        return;
    }
    const int reach = bombs / 2 + 1;
    BattleView& view = CurrentBattleView();
    const int blastX = ZoomPixel(164, bomb.LocX - cx);
    const int blastY = ZoomPixel(164, bomb.LocY - cy);

    // Everyone in reach, whatever their allegiance, the bomb's own slot aside.
    auto inReach = [&](int q, int k) {
        const ShipRecord& other = ShipOf(q, k);
        return !(q == player && k == slot) && other.InUse &&
               WithinReach(other.LocX, other.LocY, bomb.LocX, bomb.LocY, reach);
    };
    auto flash = [&](const ShipRecord& other) {
        view.HitFlash(ZoomPixel(171, other.LocX - cx), ZoomPixel(172, other.LocY - cy));
    };

    for (int wave = 1; wave <= bombs; ++wave) {
        bomb.InUse = false;
        view.Blast(blastX, blastY);
        PlayEffect(3);
        for (int q = 1; q <= PlayersInPlay(); ++q) {
            for (int k = 1; k <= MaxShips; ++k) {
                if (!inReach(q, k)) {
                    continue;
                }
                ShipRecord& other = ShipOf(q, k);
                flash(other);
                if (!other.IsStarBase || Game.Settings.BasesCanBeBombed) {
                    other.Armor = To16(other.Armor - (Random(4) + 3));
                }
                if (other.Armor <= 0) {
                    other.InUse = false;
                    PlayEffect(1);
                    // The chain reaction runs to its end before this wave goes on.
                    if (CountPods(other.Pods, 'B') >= 1) {
                        BombBlast(q, k, cx, cy);
                    }
                    flash(other);
                }
            }
        }
        PlayEffect(3);
        for (int q = 1; q <= PlayersInPlay(); ++q) {
            for (int k = 1; k <= MaxShips; ++k) {
                if (inReach(q, k)) {
                    flash(ShipOf(q, k));
                }
            }
        }
        view.Blast(blastX, blastY);
    }
}
