#include "resolution/occupancy.h"
#include "resolution/resolution_fixture.h"

#include <gtest/gtest.h>

namespace {

using OccupancyTest = ResolutionTest;

// The counts may be too high but never too low: whatever a scan of the records
// would find on a square must be counted there.
TEST_F(OccupancyTest, CountsEveryLiveShipAndStarWhereItStands) {
    AddShip(1, 1, "", 5, 5);
    AddShip(4, 100, "", 5, 5); // a record not in play counts too
    AddShip(2, 3, "", -60, 60).InUse = false;
    PlaceStar(7, 5, 5, 0);
    AddShip(3, 2, "", 200, -300); // off the map: only a damaged file puts it there
    static Occupancy table;       // large: kept off the stack
    table.Rebuild();
    EXPECT_EQ(table.CountAt(5, 5), 3);
    EXPECT_EQ(table.ShipsAt(1, 5, 5), 1);
    EXPECT_EQ(table.ShipsAt(4, 5, 5), 1);
    EXPECT_EQ(table.StarsAt(5, 5), 1);
    EXPECT_EQ(table.CountAt(-60, 60), 0);
    EXPECT_EQ(table.CountAt(5, 6), 0);
    EXPECT_GE(table.ShipsAt(3, 200, -300), 1);
    EXPECT_GE(table.ShipsAt(3, -100, 0), 1); // every point off the table shares one count

    // A ship that moves is added where it ends; the square it left keeps its count.
    table.AddShip(1, 6, 5);
    EXPECT_EQ(table.ShipsAt(1, 6, 5), 1);
    EXPECT_EQ(table.ShipsAt(1, 5, 5), 1);

    // Counted afresh: what is gone is forgotten.
    Game.Players[1].Ships[1].InUse = false;
    table.Rebuild();
    EXPECT_EQ(table.ShipsAt(1, 5, 5), 0);
    EXPECT_EQ(table.ShipsAt(1, 6, 5), 0);
}

TEST_F(OccupancyTest, ManyShipsOnOneSquareStayCounted) {
    static Occupancy table;
    table.Rebuild();
    for (int n = 0; n < 256; ++n) { // a byte that wrapped would read 0
        table.AddShip(2, 0, 0);
    }
    EXPECT_GT(table.ShipsAt(2, 0, 0), 0);
    EXPECT_GT(table.CountAt(0, 0), 0);
}

TEST_F(OccupancyTest, ShipsNearAPointAreSeenForThePlayersAskedAbout) {
    AddShip(2, 1, "", 4, -4);
    AddShip(3, 1, "", 10, 0);
    AddShip(4, 1, "", 70, 0); // off the table, on the outside count
    static Occupancy table;
    table.Rebuild();
    struct Case {
        int X, Y, Reach;
        unsigned Players;
        bool Seen;
    };
    const Case cases[] = {
        {0, 0, 4, 0b0010, true},   // player 2 at the corner of the window
        {0, 0, 3, 0b0010, false},  // one short
        {0, 0, 4, 0b0101, false},  // players 1 and 3: none in reach
        {6, 0, 4, 0b0100, true},   // player 3 at the edge
        {63, 0, 4, 0b1000, true},  // the window reaches off the table
        {59, 0, 4, 0b1000, false}, // it does not
        {-62, 0, 4, 0b1000, true}, // off the other side: the outside count is shared
        {4, -4, 0, 0b0010, true},  // reach 0: the square itself
        {100, 100, 4, 0b0010, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.AnyShipNear(c.X, c.Y, c.Reach, c.Players), c.Seen)
            << c.X << "," << c.Y << " reach " << c.Reach << " players " << c.Players;
    }
}

// A rebuild moves a stamp on instead of clearing the table; when the stamp
// comes round again, old counts must not come back to life.
TEST_F(OccupancyTest, CountsDoNotReturnWhenTheStampComesRound) {
    static Occupancy table;
    AddShip(1, 1, "", 7, 7);
    table.Rebuild();
    ASSERT_EQ(table.ShipsAt(1, 7, 7), 1);
    Game.Players[1].Ships[1].InUse = false;
    for (int n = 0; n < 70000; ++n) {
        table.Rebuild();
        ASSERT_EQ(table.ShipsAt(1, 7, 7), 0) << "after " << n + 1 << " rebuilds";
    }
}

} // namespace
