#include "rules/resolution/occupancy.h"
#include "rules/resolution/resolution_fixture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using OccupancyTest = ResolutionTest;

// The counts may be too high but never too low: whatever a scan of the records
// would find on a square must be counted there, its slot within the range.
TEST_F(OccupancyTest, CountsEveryLiveShipAndStarWhereItStands) {
    AddShip(1, 9, "", 5, 5);
    AddShip(1, 30, "", 5, 5);
    AddShip(4, 100, "", 5, 5); // a record not in play counts too
    AddShip(2, 3, "", -60, 60).InUse = false;
    PlaceStar(7, 5, 5, 0);
    AddShip(3, 2, "", 200, -300); // off the map: only a damaged file puts it there
    static Occupancy table;       // large: kept off the stack
    table.Rebuild();
    auto slots = [](Occupancy::Slots s) {
        return std::to_string(s.Count) + " in " + std::to_string(s.First) + ".." +
               std::to_string(s.Last);
    };
    EXPECT_EQ(slots(table.ShipsAt(1, 5, 5)), "2 in 9..30");
    EXPECT_EQ(slots(table.ShipsAt(4, 5, 5)), "1 in 100..100");
    EXPECT_EQ(table.ShipsAt(2, 5, 5).Count, 0);
    EXPECT_EQ(table.StarsAt(5, 5), 1);
    EXPECT_EQ(table.ShipsAt(2, -60, 60).Count, 0);
    EXPECT_EQ(table.StarsAt(5, 6), 0);
    EXPECT_EQ(slots(table.ShipsAt(3, 200, -300)), "1 in 2..2");
    EXPECT_EQ(slots(table.ShipsAt(3, -100, 0)), "1 in 2..2"); // off the table: one shared count
    const Occupancy::Slots none = table.ShipsAt(1, 0, 0);
    EXPECT_GT(none.First, none.Last);

    // A ship that moves is added where it ends; the square it left keeps it.
    table.AddShip(1, 4, 5, 5);
    table.AddShip(1, 9, 6, 5);
    EXPECT_EQ(slots(table.ShipsAt(1, 5, 5)), "3 in 4..30");
    EXPECT_EQ(slots(table.ShipsAt(1, 6, 5)), "1 in 9..9");

    // Counted afresh: what is gone is forgotten.
    Game.Players[1].Ships[9].InUse = false;
    table.Rebuild();
    EXPECT_EQ(slots(table.ShipsAt(1, 5, 5)), "1 in 30..30");
    EXPECT_EQ(table.ShipsAt(1, 6, 5).Count, 0);
}

TEST_F(OccupancyTest, ManyShipsOnOneSquareStayCounted) {
    static Occupancy table;
    table.Rebuild();
    for (int n = 0; n < 256; ++n) { // a byte that wrapped would read 0
        table.AddShip(2, n % 100 + 1, 0, 0);
    }
    EXPECT_GT(table.ShipsAt(2, 0, 0).Count, 0);
}

TEST_F(OccupancyTest, ShipsNearAPointAreSeenForThePlayersAskedAbout) {
    AddShip(2, 1, "", 4, -4);
    AddShip(3, 1, "", 10, 0);
    AddShip(4, 1, "", 70, 0); // off the table, on the outside count
    static Occupancy table;
    table.Rebuild();
    struct Case {
        int Player, X, Y, Reach;
        bool Seen;
    };
    const Case cases[] = {
        {2, 0, 0, 4, true},   // at the corner of the window
        {2, 0, 0, 3, false},  // one short
        {1, 0, 0, 4, false},  // none of player 1's
        {3, 0, 0, 4, false},  // player 3's is 10 away
        {3, 6, 0, 4, true},   // at the edge
        {3, 6, 8, 4, false},  // a band of rows further down
        {4, 63, 0, 4, true},  // the window reaches off the table
        {4, 59, 0, 4, false}, // it does not
        {4, -62, 0, 4, true}, // off the other side: the outside count is shared
        {2, 4, -4, 0, true},  // reach 0: the square itself
        {2, 100, 100, 4, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.ShipsNear(c.Player, c.X, c.Y, c.Reach).Count > 0, c.Seen)
            << "player " << c.Player << " near " << c.X << "," << c.Y << " reach " << c.Reach;
    }

    // The slots in reach span every square of the window, and no more.
    AddShip(2, 40, "", 0, 2);
    AddShip(2, 60, "", -4, 4);
    AddShip(2, 77, "", 9, 9);  // out of reach
    AddShip(2, 90, "", -5, 0); // out of reach
    table.Rebuild();
    const Occupancy::Slots near = table.ShipsNear(2, 0, 0, 4);
    EXPECT_EQ(near.Count, 3);
    EXPECT_EQ(near.First, 1);
    EXPECT_EQ(near.Last, 60);
}

// A refresh trusts nothing about what happened since the last count: every
// slot is compared with where it was counted.
TEST_F(OccupancyTest, ARefreshCountsWhateverChangedInTheRecords) {
    static Occupancy table;
    AddShip(1, 5, "", 0, 0);
    AddShip(2, 7, "", 10, 10);
    PlaceStar(3, 20, 20, 0);
    table.Rebuild();

    Game.Players[1].Ships[5].LocX = 3; // moved behind the table's back
    AddShip(3, 1, "", -7, 7);          // a new ship
    Game.Players[2].Ships[7].InUse = false;
    table.Refresh();
    EXPECT_EQ(table.ShipsAt(1, 3, 0).Count, 1);
    EXPECT_EQ(table.ShipsAt(3, -7, 7).Count, 1);
    EXPECT_EQ(table.ShipsAt(1, 0, 0).Count, 1); // stale counts stay: they only cost a scan
    EXPECT_EQ(table.ShipsAt(2, 10, 10).Count, 1);

    // A star that moved means another galaxy: everything is counted afresh.
    PlaceStar(3, 21, 20, 0);
    table.Refresh();
    EXPECT_EQ(table.StarsAt(21, 20), 1);
    EXPECT_EQ(table.StarsAt(20, 20), 0);
    EXPECT_EQ(table.ShipsAt(1, 0, 0).Count, 0);
    EXPECT_EQ(table.ShipsAt(2, 10, 10).Count, 0);

    // So many ships added that stale counts would pile up: counted afresh too.
    for (int n = 0; n < 200; ++n) {
        table.AddShip(4, 1, 50, 50);
    }
    table.Refresh();
    EXPECT_EQ(table.ShipsAt(4, 50, 50).Count, 0);
    EXPECT_EQ(table.ShipsAt(1, 3, 0).Count, 1);
}

// A rebuild moves a stamp on instead of clearing the table; when the stamp
// comes round again, old counts must not come back to life.
TEST_F(OccupancyTest, CountsDoNotReturnWhenTheStampComesRound) {
    static Occupancy table;
    AddShip(1, 1, "", 7, 7);
    table.Rebuild();
    ASSERT_EQ(table.ShipsAt(1, 7, 7).Count, 1);
    Game.Players[1].Ships[1].InUse = false;
    for (int n = 0; n < 70000; ++n) {
        table.Rebuild();
        ASSERT_EQ(table.ShipsAt(1, 7, 7).Count, 0) << "after " << n + 1 << " rebuilds";
    }
}

} // namespace
