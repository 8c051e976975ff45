/*
 * Tests what holes do to ships that stand on them, some through a whole movement pass and some by
 * calling CheckHoles directly. Black holes destroy ships but not starbases, while worm holes throw
 * both out beside the partner hole. Landings are random, so PredictLanding repeats the draws for a
 * seed and rewinds the generator before the rules run. CheckHoles goes through the holes once in
 * rising number, which decides whether a thrown ship meets a second hole.
 */
#include "rules/core/geometry.h"
#include "rules/core/random.h"
#include "rules/resolution/hazards.h"
#include "rules/resolution/movement.h"
#include "rules/resolution/resolution_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using HazardTest = ResolutionTest;

// Where a ship thrown out beside a worm hole lands with this seed: two draws
// per try, until the square is not the hole's own.
void PredictLanding(std::uint64_t seed, int& dx, int& dy) {
    SeedRandom(seed);
    do {
        // Each offset is -1, 0 or 1. Both are drawn again when they come out 0 and 0, so the
        // number of draws depends on the seed.
        dx = Random(3) - 1;
        dy = Random(3) - 1;
    } while (dx == 0 && dy == 0);
    // Rewinds, so that the code under test starts from the same draws.
    SeedRandom(seed);
}

TEST_F(HazardTest, AShipEndingOnABlackHoleIsLostAndAStarBaseIsNot) {
    struct Case {
        bool Base;
        int DestX;
        bool Lost;
    };
    for (const Case& c : {Case{false, 10, true}, Case{false, 11, false}, Case{true, 10, false}}) {
        SetUp();
        // The base has five squares to cover in this one pass; if it stopped short, its survival
        // would prove nothing.
        Game.Settings.BaseSpeed = 6;
        PlaceHole(7, 10, 10);
        ShipRecord& ship = c.Base ? AddBase(1, 3, 5, 5) : AddShip(1, 3, "C", 5, 5);
        ship.Cargo = 300;
        ship.AutoMine = true;
        ship.DestX = static_cast<std::int16_t>(c.DestX);
        ship.DestY = 10;
        bool combat = false;
        MoveShips(false, combat);
        EXPECT_EQ(!ship.InUse, c.Lost);
        EXPECT_EQ(ship.LocX, c.DestX); // the loss does not move the wreck
        EXPECT_EQ(View.Count("Hazard black hole 1/3: Ship #3 died in a black hole!"),
                  c.Lost ? 1 : 0);
        EXPECT_EQ(View.Count("Destroyed ship 1/3 Test"), c.Lost ? 1 : 0);
        EXPECT_FALSE(combat);
    }
}

TEST_F(HazardTest, AWormHoleThrowsTheShipBesideItsPartnerAndRevealsThePair) {
    for (std::uint64_t seed = 1; seed <= 25; ++seed) {
        SetUp();
        PlaceHole(3, 0, 0);
        PlaceHole(4, 20, -20);
        int dx = 0;
        int dy = 0;
        PredictLanding(seed, dx, dy);
        // Odd seeds throw a ship and even ones a starbase, which lands by the same draws.
        bool base = seed % 2 == 0;
        ShipRecord& ship = base ? AddBase(1, 2, 0, 0) : AddShip(1, 2, "", 0, 0);
        CheckHoles(1, 2);
        EXPECT_EQ(ship.LocX, 20 + dx);
        EXPECT_EQ(ship.LocY, -20 + dy);
        EXPECT_TRUE(ship.InUse);
        // All holes are looked at, so revealing one outside the pair fails as well.
        for (int h = 1; h <= MaxHoles; ++h) {
            bool pair = h == 3 || h == 4;
            EXPECT_EQ(bool(Game.Holes[h].Discovered), pair) << h;
            EXPECT_EQ(bool(Game.Holes[h].LinkKnown), pair) << h;
        }
        const std::vector<std::string> expected = {
            base ? "Hazard worm hole 1/2: StarBase#2 entered a worm hole!"
                 : "Hazard worm hole 1/2: Ship #2 entered a worm hole!"};
        EXPECT_EQ(View.Events, expected);
    }
}

TEST_F(HazardTest, OnlyLaterHolesSeeWhereAWormHoleThrewTheShip) {
    struct Case {
        const char* What;
        int Entry, Exit, Other, OtherPartner;
        bool Lost;
        int EndX, EndY; // relative to the landing square; 99: beside the other partner
    };
    // Holes 1 and 2, 3 and 4, and 5 and 6 are partners. Entering 1 leaves 5 and 7 still to be
    // checked; entering 4 means 1 is already behind.
    const Case cases[] = {
        {"onto a black hole", 1, 2, 7, 0, true, 0, 0},
        {"onto a later worm hole", 1, 2, 5, 6, false, 99, 99},
        {"onto an earlier worm hole", 4, 3, 1, 2, false, 0, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        PlaceHole(c.Entry, 0, 0);
        PlaceHole(c.Exit, 20, 20);
        if (c.OtherPartner > 0) {
            PlaceHole(c.OtherPartner, -30, -30);
        }
        int dx = 0;
        int dy = 0;
        PredictLanding(11, dx, dy);
        // Placed last, because its square is the predicted landing.
        PlaceHole(c.Other, 20 + dx, 20 + dy);
        ShipRecord& ship = AddShip(1, 1, "", 0, 0);
        CheckHoles(1, 1);
        EXPECT_EQ(!ship.InUse, c.Lost) << c.What;
        if (c.EndX == 99) {
            // The second throw is not predicted, so any square within one of the partner will do;
            // the two popups prove that it took place.
            EXPECT_LE(AxisDistance(ship.LocX, ship.LocY, -30, -30), 1) << c.What;
            EXPECT_EQ(View.Count("Hazard worm hole 1/1"), 2) << c.What;
        } else {
            EXPECT_EQ(ship.LocX, 20 + dx) << c.What;
            EXPECT_EQ(ship.LocY, 20 + dy) << c.What;
        }
    }
}

} // namespace
