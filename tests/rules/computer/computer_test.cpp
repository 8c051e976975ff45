/*
 * Tests the computer player's turn by putting ships, starbases and ordnance straight into the
 * global Game records, running RunComputerTurn or one of its helpers, and reading the records
 * back. The fixture gives each test two players with empty fleets and no money, so a test adds
 * just what its rule needs. References returned by PutShip and PutStarBase point into the records
 * and therefore show what a turn changed. Where chance has a part, calls are repeated and the
 * results collected in a set or checked on each pass.
 */
#include "rules/computer/computer.h"

#include "rules/computer/helpers.h"
#include "rules/core/geometry.h"
#include "rules/ships/stats.h"
#include "support/fixtures.h"

#include <set>
#include <utility>

namespace {

// Player 2 is the computer on the move; player 1 its enemy. Money below the
// price of any design (5000 and up) keeps purchases out of the picture.
class ComputerTurnTest : public GameTest {
  protected:
    // The base fixture runs first, so that the values set here are the ones that stand.
    void SetUp() override {
        GameTest::SetUp();
        ClearFleets();
        // Tests that need a third player raise PlayersInGame alone.
        Game.PlayersInGame = 2;
        Game.Settings.NumPlayers = 2;
        Game.CurrentPlayer = 2;
        Game.Players[1].Money = 0;
        Game.Players[2].Money = 0;
    }
    PlayerRecord& Me() { return Game.Players[2]; }
};

// With no base the answer is 0. The live ship in slot 3 must not turn up among the draws.
TEST_F(ComputerTurnTest, RandomStarBaseChoosesAmongLiveStarBases) {
    EXPECT_EQ(RandomStarBase(2), 0);
    PutStarBase(2, 2, 0, 0);
    PutStarBase(2, 5, 10, 0);
    PutStarBase(2, 9, 20, 0);
    PutShip(2, 3, "LL");
    std::set<int> seen;
    // At even odds among three bases, the chance that 300 draws miss one is about 3 x (2/3)^300,
    // which is practically nil.
    for (int i = 0; i < 300; ++i) {
        seen.insert(RandomStarBase(2));
    }
    EXPECT_EQ(seen, (std::set<int>{2, 5, 9}));
}

TEST_F(ComputerTurnTest, StarBaseOwnerNearNamesTheHighestPlayer) {
    Game.PlayersInGame = 3;
    PutStarBase(1, 1, 0, 0);
    PutStarBase(2, 4, 2, -2);
    PutStarBase(4, 1, 1, 1); // not in play
    // Bases of players 1 and 2 are both near (1, 0), and the higher number wins. Player 4's base
    // is closer than player 2's but lies beyond PlayersInGame.
    EXPECT_EQ(StarBaseOwnerNear(1, 0), 2);
    // Player 2's base is 4 columns away and too far, while (4, -4) in the next check is 2 off in
    // both directions and still near.
    EXPECT_EQ(StarBaseOwnerNear(-2, 0), 1);
    EXPECT_EQ(StarBaseOwnerNear(4, -4), 2);
    EXPECT_EQ(StarBaseOwnerNear(10, 10), 0);
}

TEST_F(ComputerTurnTest, NearestForeignBaseSkipsOwnBasesAndBreaksTiesLow) {
    Game.PlayersInGame = 3;
    PutStarBase(1, 1, 0, 0);
    PutStarBase(2, 3, 5, 0);
    PutStarBase(2, 2, -5, 0);
    PutStarBase(3, 1, 0, 5);
    // Three foreign bases lie 5 away. The tie goes to the lower player and then to the lower slot,
    // so slot 2 wins although slot 3 was placed first.
    BaseRef found = NearestForeignBase(1, 0, 0, 10);
    EXPECT_EQ(found.Player, 2);
    EXPECT_EQ(found.Slot, 2);
    // A limit of 4 falls one short of all three, and slot 0 reports that nothing was found.
    EXPECT_EQ(NearestForeignBase(1, 0, 0, 4).Slot, 0);
    // For player 2 the base at (0, 5) is 1 away and player 1's is 4 away; its own bases are passed
    // over.
    found = NearestForeignBase(2, 1, 4, 10);
    EXPECT_EQ(found.Player, 3);
    EXPECT_EQ(found.Slot, 1);
}

TEST_F(ComputerTurnTest, WeakestStarBaseWeighsTheGuardOfOwnWarships) {
    // Base 1 is guarded by a rating of 6 (three plasma guns), base 2 by nothing.
    PutStarBase(1, 1, 0, 0);
    PutStarBase(1, 2, 30, 0);
    PutShip(1, 3, "PPP", 2, 2);
    PutShip(2, 3, "PPPPPP", 31, 0); // enemies do not guard
    for (int i = 0; i < 20; ++i) {
        // The ratings are 6 and 0. A gap of 6 leaves nothing to chance, so each of the 20 calls
        // must agree.
        EXPECT_EQ(WeakestStarBase(1), 2);
    }
    // Now base 1 is the weaker by 6: never replaced.
    ShipRecord& guard = PutShip(1, 3, "PPP", 30, 3);
    // Slot 3 was written again, so the guard left base 1 as it came to base 2.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(WeakestStarBase(1), 1);
    }
    // Guards 0 and 5 (under 6 apart): a coin decides.
    guard.Pods = "PPL";
    guard.LocX = 29; // rating 2 + 2 + 1 = 5
    std::set<int> seen;
    for (int i = 0; i < 100; ++i) {
        seen.insert(WeakestStarBase(1));
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2}));
    EXPECT_EQ(WeakestStarBase(3), 0);
}

// The drawn designs vary, so the test balances the books instead of naming ships: the money gone
// must equal the summed ShipValue of what stands in the slots.
TEST_F(ComputerTurnTest, BuysUntilTheDrawnDesignCostsTooMuch) {
    PutStarBase(2, 1, 40, 0);
    Me().Money = 100000;
    RunComputerTurn();
    std::int32_t spent = 0;
    int bought = 0;
    // Slot 1 holds the starbase, so purchases can only be found from slot 2 on.
    for (int slot = 2; slot <= MaxShips; ++slot) {
        const ShipRecord& ship = Me().Ships[slot];
        if (ship.InUse) {
            ++bought;
            spent += ShipValue(ship);
            EXPECT_TRUE(WithinReach(ship.LocX, ship.LocY, 40, 0, 4));
        }
    }
    EXPECT_GT(bought, 3);
    // New ships are whole and armed at their base: nothing is serviced.
    EXPECT_EQ(Me().Money, 100000 - spent);
    EXPECT_GE(Me().Money, 0);
}

// Two separate obstacles are tried with ample money: first no starbase, then a starbase with every
// other slot taken. The base replaces the cargo ship in slot 1.
TEST_F(ComputerTurnTest, BuysNothingWithoutAStarBaseOrARoom) {
    Me().Money = 100000;
    PutShip(2, 1, "CC");
    RunComputerTurn();
    EXPECT_EQ(Me().Money, 100000);
    EXPECT_FALSE(Me().Ships[2].InUse);

    PutStarBase(2, 1, 40, 0);
    for (int slot = 2; slot <= MaxShips; ++slot) {
        PutShip(2, slot, "CC", 40, 0);
    }
    RunComputerTurn();
    EXPECT_EQ(Me().Money, 100000);
}

// A patch costs 500 for one point: 1200 pays for two, taking armour from 50 to 52 and leaving 200,
// too little for a third. The step check allows turns without a patch, which is why many turns are
// run.
TEST_F(ComputerTurnTest, StarBasesArePatchedOnePointAtATime) {
    ShipRecord& base = PutStarBase(2, 1, 40, 0);
    base.Armor = 50;
    Me().Money = 1200; // two patches' worth
    int lastArmor = base.Armor;
    for (int turn = 0; turn < 60; ++turn) {
        RunComputerTurn();
        EXPECT_LE(base.Armor - lastArmor, 1);
        lastArmor = base.Armor;
    }
    EXPECT_EQ(base.Armor, 52);
    EXPECT_EQ(Me().Money, 200);
}

// Slots 2 to 6 hold five warships, one short of the number that sets out.
TEST_F(ComputerTurnTest, WarshipsStayHomeUntilThereAreSix) {
    PutStarBase(1, 1, -40, 0);
    PutStarBase(2, 1, 40, 0);
    for (int slot = 2; slot <= 6; ++slot) {
        PutShip(2, slot, "LL", 40, slot).DestX = 40;
    }
    RunComputerTurn();
    for (int slot = 2; slot <= 6; ++slot) {
        EXPECT_EQ(Me().Ships[slot].Flotilla, 0);
        EXPECT_EQ(Me().Ships[slot].DestX, 40);
    }
}

// Neither enemy base is guarded, so either can be chosen as the weakest; that is why DestY may be
// 0 or 20. The lowest slot of the flotilla leads it.
TEST_F(ComputerTurnTest, SixWarshipsFormAFlotillaAgainstTheWeakestBase) {
    PutStarBase(1, 1, -40, 0);
    PutStarBase(1, 2, -40, 20);
    PutStarBase(2, 1, 40, 0);
    for (int slot = 2; slot <= 7; ++slot) {
        ShipRecord& ship = PutShip(2, slot, "LL", 40, slot);
        ship.DestX = 40; // bound for the home base, as a new ship is
        ship.DestY = 0;
    }
    RunComputerTurn();
    for (int slot = 2; slot <= 7; ++slot) {
        const ShipRecord& ship = Me().Ships[slot];
        EXPECT_EQ(ship.Flotilla, 1);
        EXPECT_EQ(bool(ship.FlotillaLeader), slot == 2) << slot;
        EXPECT_EQ(ship.DestX, -40);
        EXPECT_TRUE(ship.DestY == 0 || ship.DestY == 20);
        EXPECT_FALSE(ship.AutoMine);
    }
}

// Ship 2 starts as leader of an older flotilla 1. Sent out again, it loses the role, and the next
// slot takes the lead in its place.
TEST_F(ComputerTurnTest, AFlotillaLeaderSentAgainGivesUpItsRole) {
    PutStarBase(1, 1, -40, 0);
    PutStarBase(2, 1, 40, 0);
    for (int slot = 2; slot <= 7; ++slot) {
        ShipRecord& ship = PutShip(2, slot, "LL", 40, slot);
        ship.DestX = 40;
        ship.DestY = 0;
    }
    Me().Ships[2].Flotilla = 1;
    Me().Ships[2].FlotillaLeader = true;
    RunComputerTurn();
    EXPECT_FALSE(Me().Ships[2].FlotillaLeader);
    EXPECT_TRUE(Me().Ships[3].FlotillaLeader);
    EXPECT_FALSE(Me().Ships[4].FlotillaLeader);
}

TEST_F(ComputerTurnTest, WarshipsCloseInAndKeepCourseOnForeignBases) {
    PutStarBase(1, 1, -40, 0);
    PutStarBase(2, 1, 40, 0);
    for (int slot = 2; slot <= 7; ++slot) {
        // The ships stand in column 0 from y = -20 to y = 30, far from both bases.
        PutShip(2, slot, "LL", 0, 10 * slot - 40);
    }
    // Ship 2 is bound for a point near the enemy base: it closes in on it.
    Me().Ships[2].DestX = -35;
    Me().Ships[2].DestY = 3;
    // Ship 3 is already bound for the enemy base and keeps going, in no flotilla.
    Me().Ships[3].DestX = -40;
    Me().Ships[3].DestY = 0;
    RunComputerTurn();
    EXPECT_EQ(Me().Ships[2].DestX, -40);
    EXPECT_EQ(Me().Ships[2].DestY, 0);
    EXPECT_EQ(Me().Ships[2].Flotilla, 0);
    EXPECT_EQ(Me().Ships[3].Flotilla, 0);
    // The others (bound for empty space) were sent in flotilla 1.
    EXPECT_EQ(Me().Ships[4].Flotilla, 1);
    // Ships 2 and 3 are not recruited, so the lead falls to slot 4. They still count towards the
    // six warships, or the other four would have stayed.
    EXPECT_TRUE(Me().Ships[4].FlotillaLeader);
}

// The base stands at y = 7, so a target that kept a zero row would be noticed.
TEST_F(ComputerTurnTest, TorpedoShipsAimAtTheTarget) {
    PutStarBase(1, 1, -40, 7);
    PutStarBase(2, 1, 40, 0);
    for (int slot = 2; slot <= 7; ++slot) {
        PutShip(2, slot, "LL", 40, slot);
    }
    ShipRecord& torpedoShip = PutShip(2, 8, "OL", 40, 9);
    torpedoShip.Torps = 3;
    RunComputerTurn();
    EXPECT_EQ(torpedoShip.TargetX, -40);
    EXPECT_EQ(torpedoShip.TargetY, 7);
}

TEST_F(ComputerTurnTest, ServiceAtTheNearestOwnStarBase) {
    PutStarBase(2, 1, 40, 0);
    // One torpedo pod (3 torpedoes, half of it 1): reloaded only when empty.
    ShipRecord& empty = PutShip(2, 2, "O", 42, 2);
    empty.Torps = 0;
    ShipRecord& one = PutShip(2, 3, "O", 42, -2);
    one.Torps = 1;
    // Two W pods hold 20 mines, and 9 is below half of that. At x = 44 the ship is exactly 4 from
    // the base, the last distance served.
    ShipRecord& mines = PutShip(2, 4, "WW", 44, 0);
    mines.Mines = 9;
    // One square further out, 5 from the base, the empty ship gets nothing.
    ShipRecord& far = PutShip(2, 5, "O", 45, 0);
    far.Torps = 0;
    RunComputerTurn();
    EXPECT_EQ(empty.Torps, 3);
    EXPECT_EQ(one.Torps, 1);
    EXPECT_EQ(mines.Mines, 20);
    // Reloading goes ahead without funds, so the balance ends at -990.
    EXPECT_EQ(far.Torps, 0);
    // 100 + 3 x 80 for the torpedoes, 100 + 11 x 50 for the mines, from 0.
    EXPECT_EQ(Me().Money, -340 - 650);
}

// Unlike a reload, this repair waits for the cash: at 1499 nothing happens, at 1500 the armour is
// made whole and the balance is 0. The lower-case 'l' shows that the damaged pod is left alone.
TEST_F(ComputerTurnTest, ArmourIsRepairedButDamagedPodsStayDamaged) {
    PutStarBase(2, 1, 40, 0);
    ShipRecord& ship = PutShip(2, 2, "AlC", 41, 1);
    ship.Armor = 3;
    Me().Money = 1499;
    RunComputerTurn();
    EXPECT_EQ(ship.Armor, 3);
    Me().Money = 1500;
    RunComputerTurn();
    EXPECT_EQ(ship.Armor, MaxArmor(ship.Pods));
    EXPECT_EQ(ship.Pods, "AlC");
    EXPECT_EQ(Me().Money, 0);
}

TEST_F(ComputerTurnTest, StandingOrdersOfEveryShip) {
    PutStarBase(2, 1, 40, 0);
    ShipRecord& cargo = PutShip(2, 2, "CC", 0, 0);
    ShipRecord& war = PutShip(2, 3, "LL", 5, 5);
    // Set beforehand so that the test proves the turn clears it on a warship.
    war.AutoMine = true;
    RunComputerTurn();
    EXPECT_TRUE(cargo.AutoMine && cargo.AnyBase && cargo.AnyStar);
    EXPECT_FALSE(war.AutoMine);
    for (const ShipRecord* ship : {&cargo, &war}) {
        EXPECT_TRUE(ship->MineLaying && ship->TorpedoFiring && ship->Cloaked);
    }
    // Starbases get no standing orders.
    EXPECT_FALSE(Me().Ships[1].Cloaked);
}

// A single warship sets out here, where a fleet with a base waits for six.
TEST_F(ComputerTurnTest, WithoutStarBasesTheFleetStillAttacks) {
    PutStarBase(1, 1, -40, 0);
    PutShip(2, 1, "LL", 40, 0);
    RunComputerTurn();
    EXPECT_EQ(Me().Ships[1].Flotilla, 1);
    EXPECT_TRUE(Me().Ships[1].FlotillaLeader);
    EXPECT_EQ(Me().Ships[1].DestX, -40);
}

TEST_F(ComputerTurnTest, AntiTorpedoCraftChaseEnemyTorpedoes) {
    PutStarBase(2, 1, 40, 0);
    // Speed 16 (one V pod, 500 tons): torpedoes within 20 are chased.
    ShipRecord& atc = PutShip(2, 2, "V", 0, 0);
    // An old flotilla number is planted to show that the chase takes the craft out of it.
    atc.Flotilla = 3;
    Game.Players[2].Ordnance[1] = {5, 5, 5, 5, OrdnanceTorpedo, 0}; // own: ignored
    Game.Players[1].Ordnance[4] = {15, -20, 0, 0, OrdnanceTorpedo, 0};
    Game.Players[1].Ordnance[5] = {21, 0, 0, 0, OrdnanceTorpedo, 0}; // out of reach
    Game.Players[1].Ordnance[6] = {1, 1, 1, 1, OrdnanceMine, 0};     // not a torpedo
    RunComputerTurn();
    EXPECT_FALSE(atc.AutoMine);
    EXPECT_EQ(atc.Flotilla, 0);
    // The destination may be a square off the torpedo. Of the four pieces placed, only the one at
    // (15, -20) is a foreign torpedo within 20.
    EXPECT_TRUE(WithinReach(atc.DestX, atc.DestY, 15, -20, 1));
}

// The two enemies' torpedoes lie in opposite corners, so the destination tells whose was chosen.
// Any of player 3's on the list could draw the craft to (-10, -10) in one of the 20 turns.
TEST_F(ComputerTurnTest, AntiTorpedoCraftListAtMostFortyTorpedoes) {
    Game.PlayersInGame = 3;
    PutStarBase(2, 1, 40, 0);
    ShipRecord& atc = PutShip(2, 2, "V", 0, 0);
    for (int j = 1; j <= MaxOrdnance; ++j) {
        Game.Players[1].Ordnance[j] = {10, 10, 0, 0, OrdnanceTorpedo, 0};
        Game.Players[3].Ordnance[j] = {-10, -10, 0, 0, OrdnanceTorpedo, 0};
    }
    for (int turn = 0; turn < 20; ++turn) {
        RunComputerTurn();
        // The first forty found are player 1's.
        EXPECT_TRUE(WithinReach(atc.DestX, atc.DestY, 10, 10, 1));
    }
}

} // namespace

namespace {

// The setup is that of an ordinary attack; only the shared team differs, and it must not spare
// player 1's base.
TEST_F(ComputerTurnTest, TeamMatesAreTargetsToo) {
    Game.Players[1].Team = 2; // players 1 and 2 are allies
    PutStarBase(1, 1, -40, 0);
    PutStarBase(2, 1, 40, 0);
    for (int slot = 2; slot <= 7; ++slot) {
        ShipRecord& ship = PutShip(2, slot, "LL", 40, slot);
        ship.DestX = 40; // bound for the home base
        ship.DestY = 0;
    }
    RunComputerTurn();
    EXPECT_EQ(Me().Ships[2].Flotilla, 1);
    EXPECT_EQ(Me().Ships[2].DestX, -40);
}

} // namespace

namespace {

// Six warships would be enough to attack, but a destination this close to a base keeps them out of
// the flotilla.
TEST_F(ComputerTurnTest, WarshipsBoundNearButNotOnTheirBaseKeepCourse) {
    PutStarBase(1, 1, -40, 0);
    PutStarBase(2, 1, 40, 0);
    // Each is bound for its own square, within 2 of the base but not on it.
    const int beside[6][2] = {{41, 1}, {42, 2}, {39, -1}, {38, 2}, {42, -2}, {40, 1}};
    for (int k = 0; k < 6; ++k) {
        // PutShip leaves a ship bound for the square it stands on, so no destination is set here.
        PutShip(2, k + 2, "LL", beside[k][0], beside[k][1]);
    }
    RunComputerTurn();
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(Me().Ships[k + 2].Flotilla, 0);
        EXPECT_EQ(Me().Ships[k + 2].DestX, beside[k][0]);
    }
}

} // namespace
