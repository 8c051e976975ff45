/*
 * Checks one ship's square against each hole in number order. A black hole frees the ship's slot,
 * while a worm hole moves the ship beside the partner hole and marks both ends as known. Either
 * outcome is reported to the current battle view.
 */
#include "rules/resolution/hazards.h"

#include "rules/core/geometry.h"
#include "rules/core/random.h"
#include "rules/core/state.h"
#include "rules/core/text.h"
#include "rules/resolution/battleview.h"

#include <string>

namespace {

// Holes below this number are the paired worm holes; from here up to MaxHoles they are black
// holes.
constexpr int FirstBlackHole = 7;

bool OnHole(const ShipRecord& ship, const HoleRecord& hole) {
    return ship.LocX == hole.LocX && ship.LocY == hole.LocY;
}

// Worm holes come in pairs: 1 with 2, 3 with 4, 5 with 6.
int Partner(int hole) {
    return hole % 2 == 1 ? hole + 1 : hole - 1;
}

} // namespace

void CheckHoles(int player, int slot) {
    ShipRecord& ship = ShipOf(player, slot);
    // Holes already passed are not looked at again, so a ship thrown onto a
    // later hole is dealt with by it in the same check.
    for (int h = 1; h <= MaxHoles; ++h) {
        HoleRecord& hole = Game.Holes[h];
        if (!OnHole(ship, hole)) {
            continue;
        }
        if (h >= FirstBlackHole) {
            // A starbase on a black hole is left untouched.
            if (!ship.IsStarBase) {
                ship.InUse = false;
                BattleView& view = CurrentBattleView();
                view.Destroyed({player, slot}, ship);
                view.HazardMessage(Hazard::BlackHole, {player, slot},
                                   "Ship #" + IntToText(slot) + " died in a black hole!");
            }
            continue;
        }
        HoleRecord& exit = Game.Holes[Partner(h)];
        hole.Discovered = true;
        hole.LinkKnown = true;
        exit.Discovered = true;
        exit.LinkKnown = true;
        // Each axis shifts by -1, 0 or 1, and a draw of 0 on both is repeated. Landing on the exit
        // itself would let a ship that entered hole 1 be sent back when the loop reaches hole 2.
        do {
            ship.LocX = To16(exit.LocX + Random(3) - 1);
            ship.LocY = To16(exit.LocY + Random(3) - 1);
        } while (OnHole(ship, exit));
        CurrentBattleView().HazardMessage(Hazard::WormHole, {player, slot},
                                          std::string(ship.IsStarBase ? "StarBase#" : "Ship #") +
                                              IntToText(slot) + " entered a worm hole!");
    }
}
