/*
 * Sets up small fleets, stars, starbases and worm holes in the global Game, runs a movement pass
 * or the upkeep over them, and reads the same records back for positions, cargo, money and orders.
 * Tests that loop over cases call SetUp again where leftovers of the last case would matter, and
 * seed the random numbers where a nudge or a jump has to be repeated. The fixture's View counts
 * key polls and offers hooks, through which some tests replace the whole Game in the middle of a
 * pass.
 */
#include "rules/core/geometry.h"
#include "rules/core/random.h"
#include "rules/resolution/movement.h"
#include "rules/resolution/resolution_fixture.h"
#include "rules/ships/stats.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

using MovementTest = ResolutionTest;

// Runs one pass, over the flotilla leaders or over the other ships, and returns the combat flag.
// The flag starts out false, so true means that this pass raised it.
bool MovePass(bool leaders = false) {
    bool combat = false;
    MoveShips(leaders, combat);
    return combat;
}

TEST_F(MovementTest, ShipsCoverTheirSpeedOnEachAxis) {
    struct Case {
        int FromX, FromY, ToX, ToY, Speed, EndX, EndY;
    };
    // Each axis closes its own distance by at most the speed. From (10, 10) to (0, 30) at speed 8,
    // x falls to 2 and y rises to 18, both still short of the goal.
    const Case cases[] = {
        {0, 0, 10, 3, 4, 4, 3},      // x moves 4, y arrives at once
        {0, 0, 3, -5, 5, 3, -5},     // axis distance 5 is within speed 5
        {0, 0, -10, -10, 4, -4, -4}, // a diagonal costs no more than a straight move
        {0, 0, 2, 9, 3, 2, 3},       {10, 10, 0, 30, 8, 2, 18},
        {5, 5, 5, 5, 4, 5, 5},       {0, 0, 40, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        ShipRecord& ship = AddShip(1, 1, "", c.FromX, c.FromY);
        GiveSpeed(ship, c.Speed);
        // The expected squares hold only for the speed in the table, so a ship that did not get it
        // stops the test here.
        ASSERT_EQ(ShipSpeed(ship, LoadMode::Current), c.Speed);
        ship.DestX = static_cast<std::int16_t>(c.ToX);
        ship.DestY = static_cast<std::int16_t>(c.ToY);
        EXPECT_FALSE(MovePass());
        EXPECT_EQ(ship.LocX, c.EndX) << c.ToX << "," << c.ToY << " at speed " << c.Speed;
        EXPECT_EQ(ship.LocY, c.EndY) << c.ToX << "," << c.ToY << " at speed " << c.Speed;
        EXPECT_EQ(ship.DestX, c.ToX); // movement never forgets the destination
    }
}

// A ship that would end on a square held by a live ship or a star ends up next to it instead.
// Mines and slots not in use do not push, whatever position their records still hold.
TEST_F(MovementTest, PushOffClearsShipsAndStarsOnly) {
    struct Case {
        const char* What;
        std::function<void(ResolutionTest&)> Occupy; // something on (5, 5)
        bool Pushed;
    };
    const Case cases[] = {
        {"own ship", [](ResolutionTest& t) { t.AddShip(1, 7, "", 5, 5); }, true},
        {"enemy ship", [](ResolutionTest& t) { t.AddShip(2, 1, "", 5, 5); }, true},
        {"ship of a player not in the game", [](ResolutionTest& t) { t.AddShip(4, 1, "", 5, 5); },
         true},
        {"star", [](ResolutionTest& t) { t.PlaceStar(9, 5, 5, 0); }, true},
        {"free slot with stale bytes",
         [](ResolutionTest& t) { t.AddShip(2, 1, "", 5, 5).InUse = false; }, false},
        {"mine", [](ResolutionTest& t) { t.PlaceOrdnance(2, 1, OrdnanceMine, 5, 5, 5, 5); }, false},
    };
    for (const Case& c : cases) {
        // Removes the previous case's occupant; a ship left on (5, 5) would push in the cases that
        // expect no push.
        SetUp();
        c.Occupy(*this);
        ShipRecord& ship = AddShip(1, 3, "", 0, 0);
        ship.DestX = 5;
        ship.DestY = 5;
        MovePass();
        bool moved = ship.LocX != 5 || ship.LocY != 5;
        EXPECT_EQ(moved, c.Pushed) << c.What << ": ended at " << Where(ship);
        // Holds for both outcomes: an unpushed ship is 0 away, a pushed one exactly 1.
        EXPECT_LE(AxisDistance(ship.LocX, ship.LocY, 5, 5), 1) << c.What;
    }
}

// Both ships can reach (4, 4) in this pass. The lower slot moves first and finds the square empty,
// so the nudge falls to the second. Twenty seeds keep the result from resting on one lucky run of
// random numbers.
TEST_F(MovementTest, TheSecondShipToArriveIsNudgedAndTheFirstStays) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        SetUp();
        SeedRandom(seed);
        ShipRecord& first = AddShip(1, 1, "", 0, 0);
        ShipRecord& second = AddShip(1, 2, "", 10, 0);
        first.DestX = second.DestX = 4;
        first.DestY = second.DestY = 4;
        MovePass();
        EXPECT_EQ(Where(first), "4,4");
        EXPECT_NE(Where(second), "4,4");
        EXPECT_LE(AxisDistance(second.LocX, second.LocY, 4, 4), 1);
    }
}

TEST_F(MovementTest, StarBasesMoveOnlyWhenBasesMayAndAreNeverNudged) {
    for (bool canMove : {false, true}) {
        SetUp();
        Game.Settings.BaseSpeed = 3;
        Game.Settings.BasesCanMove = canMove;
        // An ordinary ship arriving at (3, 0) would be pushed off by this one. The base covers its
        // speed of 3 from (0, 0) and shares the square.
        AddShip(2, 1, "", 3, 0); // sitting where the base ends up
        ShipRecord& base = AddBase(1, 1, 0, 0);
        base.DestX = 20;
        MovePass();
        EXPECT_EQ(Where(base), canMove ? "3,0" : "0,0");
    }
}

// Ship at (0, 0) with speed 1: the first step shows where the autopilot heads.
// Star 3 lies east, star 9 south, the destination north, starbase 2 west and
// starbase 3 south of the ship.
TEST_F(MovementTest, AutopilotHeadsForTheRightStarOrBase) {
    struct Case {
        const char* What;
        std::function<void(ResolutionTest&, ShipRecord&)> Arrange;
        int StepX, StepY;
    };
    // At speed 1 a step is just the sign of the heading on each axis. For the designated star at
    // (1, -7), one square from the destination (0, -7), the ship at (0, 0) steps (1, -1); for the
    // destination itself it steps (0, -1).
    const Case cases[] = {
        {"nearest star with supply, lowest number on a tie",
         [](ResolutionTest& t, ShipRecord& s) {
             // Both stars are 6 away and have supply, so the tie goes to star 3 and the step is
             // east.
             s.AnyStar = true;
             t.PlaceStar(3, 6, 0, 10);
             t.PlaceStar(9, 0, 6, 10);
         },
         1, 0},
        {"a star without supply is passed over",
         [](ResolutionTest& t, ShipRecord& s) {
             s.AnyStar = true;
             t.PlaceStar(3, 6, 0, 0);
             t.PlaceStar(9, 0, 6, 10);
         },
         0, 1},
        {"no star with supply: the destination",
         [](ResolutionTest&, ShipRecord& s) { s.AnyStar = true; }, 0, -1},
        {"the designated star next to the destination, even when empty",
         [](ResolutionTest& t, ShipRecord&) { t.PlaceStar(9, 1, -7, 0); }, 1, -1},
        {"full hold: the remembered base",
         [](ResolutionTest& t, ShipRecord& s) {
             // Base 3 is nearer, 5 against 6, yet the remembered square (-6, 0) decides and the
             // ship goes west.
             t.AddBase(1, 2, -6, 0);
             t.AddBase(1, 3, 0, 5);
             // 400 fills the hold of a single C pod; with room left the ship would be looking for
             // a star instead of a base.
             s.Cargo = 400;
             s.MineBaseX = -6;
         },
         -1, 0},
        {"full hold with AnyBase: the nearest base",
         [](ResolutionTest& t, ShipRecord& s) {
             t.AddBase(1, 2, -6, 0);
             t.AddBase(1, 3, 0, 5);
             s.Cargo = 400;
             s.MineBaseX = -6;
             // Sets the remembered base aside, so that distance decides: base 3 at 5 beats base 2
             // at 6.
             s.AnyBase = true;
         },
         0, 1},
        {"full hold and no base left: the destination",
         [](ResolutionTest&, ShipRecord& s) { s.Cargo = 400; }, 0, -1},
        {"no cargo pod: the autopilot switches off",
         [](ResolutionTest& t, ShipRecord& s) {
             // Replaces the C pod that the loop below gave the ship. The star has supply, so only
             // the missing pod keeps the ship from heading there.
             s.Pods = "L";
             s.AnyStar = true;
             t.PlaceStar(3, 6, 0, 10);
         },
         0, -1},
    };
    for (const Case& c : cases) {
        SetUp();
        ShipRecord& ship = AddShip(1, 1, "C", 0, 0);
        ship.AutoMine = true;
        ship.DestX = 0;
        ship.DestY = -7;
        c.Arrange(*this, ship);
        // Set after Arrange, which may change pods and cargo and with them the load. The check
        // that follows makes sure the speed is 1 in the case as finally arranged.
        ship.Torps = 80; // speed 1, empty or full
        ASSERT_EQ(ShipSpeed(ship, LoadMode::Current), 1) << c.What;
        MovePass();
        EXPECT_EQ(ship.LocX, c.StepX) << c.What;
        EXPECT_EQ(ship.LocY, c.StepY) << c.What;
        // The autopilot steers elsewhere for the pass but leaves the player's own destination in
        // the record.
        EXPECT_EQ(ship.DestY, -7) << c.What;
        if (ship.Pods == "L") {
            EXPECT_FALSE(ship.AutoMine);
        }
    }
}

// The base stands at (-7, 1), one square diagonally from the remembered (-6, 0), as if it had
// moved since. With moving bases the ship's record takes over the base's square; with fixed bases
// it stays as it was.
TEST_F(MovementTest, TheRememberedDeliveryBaseFollowsItsStarBaseWhenBasesMove) {
    for (bool canMove : {true, false}) {
        SetUp();
        Game.Settings.BasesCanMove = canMove;
        AddBase(1, 2, -7, 1);
        ShipRecord& ship = AddShip(1, 1, "C", 20, 20);
        ship.AutoMine = true;
        ship.MineBaseX = -6;
        ship.MineBaseY = 0;
        MovePass();
        EXPECT_EQ(ship.MineBaseX, canMove ? -7 : -6);
        EXPECT_EQ(ship.MineBaseY, canMove ? 1 : 0);
    }
}

// The hold takes 400. Star 7, at distance 3, gives all its 100, and star 12, at distance 4, gives
// the remaining 300 and keeps 700. Star 20 is 5 away, one beyond the reach.
TEST_F(MovementTest, MiningTakesFromEveryStarInReachInStarOrder) {
    PlaceStar(7, 3, 0, 100);
    PlaceStar(12, -4, 4, 1000);
    PlaceStar(20, 5, 0, 1000); // out of reach
    ShipRecord& ship = AddShip(1, 1, "C", 0, 0);
    MovePass();
    EXPECT_EQ(ship.Cargo, 400);
    EXPECT_EQ(Game.Stars[7].Supply, 0);
    EXPECT_EQ(Game.Stars[12].Supply, 700);
    EXPECT_EQ(Game.Stars[20].Supply, 1000);
}

// Moving and unloading happen in one pass: the ship sets out from (0, 0), and the 400 cargo turns
// into 400 money on top of the 1000. The base holds (3, 3) itself, so the ship is only required to
// end within one square of it.
TEST_F(MovementTest, AFullAutopilotShipDeliversOnArrival) {
    AddBase(1, 5, 3, 3);
    ShipRecord& ship = AddShip(1, 1, "C", 0, 0);
    ship.AutoMine = true;
    ship.Cargo = 400;
    ship.MineBaseX = 3;
    ship.MineBaseY = 3;
    Game.Players[1].Money = 1000;
    MovePass();
    EXPECT_EQ(Game.Players[1].Money, 1400);
    EXPECT_EQ(ship.Cargo, 0);
    EXPECT_LE(AxisDistance(ship.LocX, ship.LocY, 3, 3), 1);
}

TEST_F(MovementTest, CargoIsDeliveredOnlyWithinFourOfAnOwnStarBase) {
    struct Case {
        int BaseOwner, BaseX;
        bool Delivered;
    };
    // The reach is tried on both sides of its limit, 4 and 5. The last case puts another player's
    // base well within reach, so that only its owner can rule the delivery out.
    for (const Case& c : {Case{1, 4, true}, Case{1, 5, false}, Case{2, 1, false}}) {
        SetUp();
        AddBase(c.BaseOwner, 9, c.BaseX, 0);
        ShipRecord& ship = AddShip(1, 1, "C", 0, 0);
        ship.Cargo = 250;
        MovePass();
        // The expected amounts rely on the fixture starting the player with no money.
        EXPECT_EQ(Game.Players[1].Money, (c.Delivered ? 250 : 0));
        EXPECT_EQ(ship.Cargo, c.Delivered ? 0 : 250);
    }
}

TEST_F(MovementTest, MoneyStopsAtItsLargestValue) {
    AddBase(1, 9, 2, 0);
    AddShip(1, 1, "C", 0, 0).Cargo = 250;
    // Leaves room for 100 while the cargo is worth 250. A plain addition would pass the 32-bit
    // limit by 150; the sum has to stop at the limit.
    Game.Players[1].Money = std::numeric_limits<std::int32_t>::max() - 100;
    MovePass();
    EXPECT_EQ(Game.Players[1].Money, std::numeric_limits<std::int32_t>::max());
}

// The leader could do 8 but is held to the 3 of the slowest member, which keeps the flotilla
// together. Followers then head for the square where the leader ended, so the leaders' pass has to
// come first.
TEST_F(MovementTest, FlotillasMoveAtTheSlowestSpeedAndFollowersJoinTheLeader) {
    ShipRecord& leader = AddShip(1, 4, "", 0, 0);
    GiveSpeed(leader, 8);
    leader.FlotillaLeader = true;
    leader.Flotilla = 2;
    leader.DestX = 20;
    ShipRecord& slow = AddShip(1, 2, "", 0, 10);
    GiveSpeed(slow, 3);
    slow.Flotilla = 2;
    ShipRecord& fast = AddShip(1, 6, "", -5, 0);
    GiveSpeed(fast, 8);
    fast.Flotilla = 2;

    MovePass(true);
    EXPECT_EQ(Where(leader), "3,0");
    EXPECT_EQ(Where(slow), "0,10"); // followers wait for the second pass
    MovePass(false);
    // From (0, 10) towards the leader at (3, 0) with speed 3: x arrives and y gets from 10 to 7.
    EXPECT_EQ(Where(slow), "3,7");
    EXPECT_EQ(slow.DestX, 3);
    // From (-5, 0) the leader's square is 8 away, so this follower uses its own speed of 8; at the
    // flotilla's 3 it would stop at (-2, 0). It arrives on a taken square and is nudged off.
    EXPECT_LE(AxisDistance(fast.LocX, fast.LocY, 3, 0), 1);
    EXPECT_NE(Where(fast), "3,0");
}

TEST_F(MovementTest, UpkeepDropsOrdersThatLostTheirPodsOrLeader) {
    struct Case {
        const char* What;
        std::function<void(ResolutionTest&, ShipRecord&)> Arrange;
        std::function<bool(const ShipRecord&)> Holds;
    };
    // Arrange gives the ship orders, one upkeep runs, and Holds looks at what is left of them.
    // Cases that must keep an order stand beside those that must lose it, so an upkeep that
    // dropped everything would fail too.
    const Case cases[] = {
        {"damaged cloak",
         [](auto&, ShipRecord& s) {
             // A pod in lower case is damaged and does not support the order; the next case has
             // the same pod working, in upper case.
             s.Pods = "x";
             s.Cloaked = true;
         },
         [](const ShipRecord& s) { return !s.Cloaked; }},
        {"working cloak",
         [](auto&, ShipRecord& s) {
             s.Pods = "X";
             s.Cloaked = true;
         },
         [](const ShipRecord& s) { return bool(s.Cloaked); }},
        {"no mine pod",
         [](auto&, ShipRecord& s) {
             s.Pods = "w";
             s.MineLaying = true;
         },
         [](const ShipRecord& s) { return !s.MineLaying; }},
        {"no torpedo pod", [](auto&, ShipRecord& s) { s.TorpedoFiring = true; },
         [](const ShipRecord& s) { return !s.TorpedoFiring; }},
        {"autopilot leaves its flotilla",
         [](ResolutionTest& t, ShipRecord& s) {
             t.AddShip(1, 9, "", 0, 0).FlotillaLeader = true;
             Game.Players[1].Ships[9].Flotilla = 1;
             s.Flotilla = 1;
             // The leader in slot 9 is alive, so it is the autopilot alone that costs the ship its
             // flotilla number.
             s.AutoMine = true;
         },
         [](const ShipRecord& s) { return s.Flotilla == 0; }},
        {"a follower keeps a live leader",
         [](ResolutionTest& t, ShipRecord& s) {
             t.AddShip(1, 9, "", 0, 0).FlotillaLeader = true;
             Game.Players[1].Ships[9].Flotilla = 1;
             s.Flotilla = 1;
         },
         [](const ShipRecord& s) { return s.Flotilla == 1; }},
        {"a leader freed earlier in the same upkeep",
         [](ResolutionTest& t, ShipRecord& s) {
             ShipRecord& lead = t.AddShip(1, 1, "", 0, 0);
             lead.FlotillaLeader = true;
             lead.Flotilla = 1;
             // No armor makes the leader a wreck. Its slot 1 is handled before the ship's slot 5,
             // so it is already free when the follower looks for it.
             lead.Armor = 0;
             s.Flotilla = 1;
         },
         [](const ShipRecord& s) { return s.Flotilla == 0; }},
        {"starbase",
         [](auto&, ShipRecord& s) {
             s.IsStarBase = true;
             s.AutoMine = true;
             s.FlotillaLeader = true;
             s.Flotilla = 3;
         },
         [](const ShipRecord& s) { return !s.AutoMine && !s.FlotillaLeader && s.Flotilla == 0; }},
        {"wreck", [](auto&, ShipRecord& s) { s.Armor = 0; },
         [](const ShipRecord& s) { return !s.InUse; }},
        {"engagements", [](auto&, ShipRecord& s) { s.AtcEngagements = 2; },
         [](const ShipRecord& s) { return s.AtcEngagements == 0 && s.InUse; }},
    };
    for (const Case& c : cases) {
        SetUp();
        ShipRecord& ship = AddShip(1, 5, "", 0, 0);
        c.Arrange(*this, ship);
        // Calls the upkeep directly, without a movement pass, so nothing but the upkeep can have
        // changed the orders.
        ShipUpkeep();
        EXPECT_TRUE(c.Holds(ship)) << c.What;
    }
}

TEST_F(MovementTest, LookupsPreferExactSquaresThenLowestNumbers) {
    PlaceStar(4, 10, 10, 0);
    PlaceStar(8, 11, 11, 0);
    PlaceStar(2, 9, 9, 0);
    // Star 4 at (10, 10) is also within 1 and has the lower number, but the exact square is looked
    // for first.
    EXPECT_EQ(StarAt(11, 11), 8); // exact beats a lower number next to it
    // Star 2 has the lowest number of all but is 2 away on y, so it does not count.
    EXPECT_EQ(StarAt(10, 11), 4); // lowest within 1 (stars 4 and 8)
    EXPECT_EQ(StarAt(13, 13), 0);

    AddBase(1, 6, 0, 0);
    AddBase(1, 3, 1, 1);
    AddShip(1, 2, "", 0, 1); // not a base
    AddBase(2, 1, 0, 1);     // not ours
    // Base 3 at (1, 1) is within 1 as well; base 6 wins by standing exactly here.
    EXPECT_EQ(OwnBaseAt(1, 0, 0), 6);
    // No base of player 1 stands on (0, 1), although a plain ship and another player's base do.
    // Bases 3 and 6 are both 1 away, so the lower slot is taken.
    EXPECT_EQ(OwnBaseAt(1, 0, 1), 3);
    EXPECT_EQ(OwnBaseAt(1, 5, 5), 0);
    // Base 3 is 19 away and base 6 is 20. From (-1, 0), below, base 6 is 1 away and base 3 is 2.
    EXPECT_EQ(NearestStarBase(1, 20, 20), 3);
    EXPECT_EQ(NearestStarBase(1, -1, 0), 6);
    EXPECT_EQ(NearestStarBase(1, 1, 0), 3); // both 1 away: the lower slot
    EXPECT_EQ(NearestStarBase(3, 0, 0), 0);
}

// Each pass polls for just the ships it moves: slot 2 in the leaders' pass, then slots 1 and 3 in
// the other. The count runs on over both passes, hence 1 and then 3.
TEST_F(MovementTest, TheKeyboardIsPolledOncePerMovedShip) {
    AddShip(1, 1, "", 0, 0);
    AddShip(1, 2, "", 5, 0).FlotillaLeader = true;
    AddShip(1, 3, "", 10, 0);
    AddShip(2, 1, "", 20, 0); // not moving this turn
    MovePass(true);
    EXPECT_EQ(View.Count("PollGameKeys"), 1);
    MovePass(false);
    EXPECT_EQ(View.Count("PollGameKeys"), 3);
}

TEST_F(MovementTest, AGameLoadedDuringThePassGoesOnOverTheLoadedSlots) {
    AddShip(1, 1, "", 0, 0);
    ShipRecord& second = AddShip(1, 2, "", 5, 0);
    second.DestX = 9;
    // A copy of the whole game to load later. In it the ship of slot 2 is gone and slot 3 holds
    // one, so a pass that kept to its old list of ships would move the wrong slot.
    GameState loaded = Game;
    loaded.Players[1].Ships[2].InUse = false;
    loaded.Players[1].Ships[3] = second;
    loaded.Players[1].Ships[3].InUse = true;
    loaded.Players[1].Ships[3].LocX = -5;
    loaded.Players[1].Ships[3].DestX = -9;
    loaded.JustLoaded = true;
    View.OnPoll = [&] {
        // The count already includes the poll under way, so this loads once, at the first ship.
        // Loading at every poll would undo the moves made since.
        if (View.Count("PollGameKeys") == 1) {
            Game = loaded;
        }
    };
    MovePass();
    // One poll for slot 1 before the load and one for slot 3 after it; the freed slot 2 gets none.
    EXPECT_EQ(View.Count("PollGameKeys"), 2);
    EXPECT_EQ(Game.Players[1].Ships[2].LocX, 5); // free in the loaded game: left alone
    EXPECT_EQ(Game.Players[1].Ships[3].LocX, -9);
    // The pass leaves the mark set, so that its caller can still see that a game was loaded.
    EXPECT_TRUE(Game.JustLoaded);
}

// A game saved in another player's turn and loaded during this pass: the
// pass goes on with its own player's ships, and each counts where it ended,
// so that the next one is pushed off it.
TEST_F(MovementTest, AGameOfAnotherPlayersTurnLoadedDuringThePassCountsTheMovedShips) {
    AddShip(1, 1, "", 0, 0).DestX = 5;
    ShipRecord& second = AddShip(1, 2, "", 9, 0);
    second.DestX = 5;
    GiveSpeed(second, 12);
    // Taken before anything moves, so the load puts ship 1 back at (0, 0). The poll comes before
    // the ship's move, which is why ship 1 still reaches (5, 0) afterwards.
    GameState loaded = Game;
    // The pass began for player 1 and must finish with that player's ships, even though the loaded
    // game names player 2.
    loaded.CurrentPlayer = 2;
    View.OnPoll = [&] {
        if (View.Count("PollGameKeys") == 1) {
            Game = loaded;
        }
    };
    MovePass();
    EXPECT_EQ(Where(Game.Players[1].Ships[1]), "5,0");
    EXPECT_NE(Where(Game.Players[1].Ships[2]), "5,0") << "pushed off the first";
}

// The pass keeps count of where ships stand to skip scans that could find
// nothing; a ship moved earlier in the same pass must count where it ended,
// and nowhere else.
TEST_F(MovementTest, ShipsMovedEarlierInThePassCountWhereTheyEnd) {
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        SetUp();
        SeedRandom(seed);
        ShipRecord& first = AddShip(1, 1, "", 0, 0);
        first.DestX = 5;
        first.DestY = 5;
        ShipRecord& second = AddShip(1, 2, "", 10, 0);
        // Were the first ship still taken to be on (0, 0), this one would be pushed off an empty
        // square.
        second.DestX = 0; // the square the first one leaves
        second.DestY = 0;
        ShipRecord& third = AddShip(1, 3, "", 5, 10);
        third.DestX = 5; // the square the first one takes
        third.DestY = 5;
        AddShip(1, 4, "", 20, 20); // stays put on its own square
        MovePass();
        EXPECT_EQ(Where(first), "5,5");
        EXPECT_EQ(Where(second), "0,0");
        EXPECT_NE(Where(third), "5,5");
        EXPECT_LE(AxisDistance(third.LocX, third.LocY, 5, 5), 1);
        // A ship that stays must not be pushed by its own presence on the square.
        EXPECT_EQ(Where(Game.Players[1].Ships[4]), "20,20");
    }
}

// Two runs with one seed: the first finds out where the jumper lands, the second sends another
// ship to that very square. The follower must be pushed off, though nothing stood there when the
// pass began.
TEST_F(MovementTest, AShipThrownByAWormHoleCountsWhereItLands) {
    PlaceHole(1, 0, 0);
    PlaceHole(2, 30, 30);
    auto arrange = [this] {
        ShipRecord& jumper = AddShip(1, 1, "", -3, 0);
        jumper.DestX = 0;
        AddShip(1, 2, "", 40, 30).DestX = 40; // given the landing square below
    };
    // Where the jumper lands with this seed, from a pass on its own.
    SeedRandom(5);
    arrange();
    // Taken out of the trial run, so that the jumper's landing depends on nothing but the seed.
    Game.Players[1].Ships[2].InUse = false;
    MovePass();
    // A copy, not a reference: SetUp below starts the records over.
    const ShipRecord landed = Game.Players[1].Ships[1];
    ASSERT_LE(AxisDistance(landed.LocX, landed.LocY, 30, 30), 1);

    SetUp();
    PlaceHole(1, 0, 0);
    PlaceHole(2, 30, 30);
    // The same seed again, set before the same arrangement, makes the jumper land where it did in
    // the trial run.
    SeedRandom(5);
    arrange();
    ShipRecord& follower = Game.Players[1].Ships[2];
    follower.DestX = landed.LocX;
    follower.DestY = landed.LocY;
    // The landing square is up to 11 away from (40, 30), so a speed of 12 brings the follower
    // there in one pass.
    GiveSpeed(follower, 12);
    MovePass();
    // Makes sure the landing was repeated; otherwise the follower would have been sent to an empty
    // square and the next check would mean nothing.
    EXPECT_EQ(Where(Game.Players[1].Ships[1]), Where(landed));
    EXPECT_NE(Where(follower), Where(landed));
    EXPECT_LE(AxisDistance(follower.LocX, follower.LocY, landed.LocX, landed.LocY), 1);
}

// A game loaded from the options menu mid-pass is a new galaxy: ships stand
// where the loaded records say, whatever was counted before.
TEST_F(MovementTest, AGameLoadedDuringThePassIsPushedOffAndShotAtAsLoaded) {
    struct Case {
        const char* What;
        bool InPopup; // loaded while the worm hole's popup waited, else at the key poll
    };
    for (const Case& c : {Case{"key poll", false}, Case{"popup", true}}) {
        SetUp();
        PlaceHole(1, 0, 0);
        PlaceHole(2, 30, 30);
        ShipRecord& mover = AddShip(1, 2, "PTTTTTT", -3, 0); // never misses
        mover.DestX = 0;                                     // into the worm hole, for the popup
        GameState loaded = Game;
        ShipRecord& loadedMover = loaded.Players[1].Ships[2];
        loadedMover.LocX = 10;
        loadedMover.LocY = 10;
        loadedMover.DestX = 12;
        loadedMover.DestY = 10;
        // AddShip writes into the running Game as well, so the enemy is copied into the loaded
        // game here and then taken out of the running one. A pass that trusted what it counted
        // before the load would see no enemy and no one to push off.
        loaded.Players[2].Ships[5] = AddShip(2, 5, "", 12, 10); // on the destination
        loaded.Players[2].Ships[5].Armor = 100;
        Game.Players[2].Ships[5].InUse = false; // not there before the load
        bool done = false;
        auto load = [&] {
            // The hook can be called again later in the pass; a second load would undo the move
            // and the damage that the test looks for.
            if (!done) {
                Game = loaded;
                done = true;
            }
        };
        if (c.InPopup) {
            View.OnPopup = load;
            // Here the ship has already made its move when the load comes, so it stays on the
            // loaded (10, 10) and still fires at the enemy 2 squares away.
            EXPECT_TRUE(MovePass()) << c.What; // the loaded ship stands beside an enemy
            EXPECT_EQ(Where(Game.Players[1].Ships[2]), "10,10") << c.What;
        } else {
            View.OnPoll = load;
            // Here the load comes before the move, so the ship goes from the loaded (10, 10)
            // towards (12, 10), finds the enemy there and is pushed off.
            EXPECT_TRUE(MovePass()) << c.What;
            const ShipRecord& moved = Game.Players[1].Ships[2];
            EXPECT_NE(Where(moved), "12,10") << c.What;
            EXPECT_LE(AxisDistance(moved.LocX, moved.LocY, 12, 10), 1) << c.What;
        }
        // Shots landed on the loaded enemy in both cases, wherever the mover ended.
        EXPECT_LT(Game.Players[2].Ships[5].Armor, 100) << c.What;
    }
}

} // namespace
