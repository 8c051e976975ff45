// The points a ship may be sent to, as map points: each kind with what it
// accepts and refuses, the map's edges, and slots that are no ship.
#include "rules/orders/navigation.h"

#include "support/fixtures.h"
#include "support/fleet.h"

#include <ostream>
#include <string>
#include <utility>

namespace {

// Player 1's ship 2 at (0, 0) starts with Dest (1, 1), MineBase (2, 2) and
// Target (3, 3); a star stands at (20, 20), player 1's base at (-30, 5) and
// player 2's base at (30, 5). Every other star is out of the way.
class NavigationTest : public GameTest {
  protected:
    // The loop moves every star to (-50, -50), so it must run before star 1 is placed at (20, 20),
    // or that star would be moved away too. The table's closest point to (-50, -50) is (-59, -59),
    // and that is a torpedo target, which needs no star.
    void SetUp() override {
        GameTest::SetUp();
        Game.PlayersInGame = 2;
        for (StarRecord& star : Game.Stars) {
            star = StarRecord{.StarX = -50, .StarY = -50, .Supply = 1000};
        }
        Game.Stars[1].StarX = 20;
        Game.Stars[1].StarY = 20;
        PutStarBase(1, 1, -30, 5);
        PutStarBase(2, 1, 30, 5);
        ShipRecord& ship = PutShip(1, 2, "CO", 0, 0);
        // The three pairs differ from one another, so a point written to the wrong pair shows up
        // in the comparison.
        ship.DestX = ship.DestY = 1;
        ship.MineBaseX = ship.MineBaseY = 2;
        ship.TargetX = ship.TargetY = 3;
    }
    static ShipRecord& Ship() { return Game.Players[1].Ships[2]; }
};

// One table row. AutoMine is set on the ship before the point is asked for, and a row that leaves
// out Allowed expects a refusal.
struct PointCase {
    const char* Name = "";
    ShipPoint Point = ShipPoint::Destination;
    bool AutoMine = false;
    std::pair<int, int> At; // the point asked for
    bool Allowed = false;   // and then stored in the field pair of the kind
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of its raw bytes.
void PrintTo(const PointCase& c, std::ostream* os) {
    *os << c.Name;
}

class PointTest : public NavigationTest, public ::testing::WithParamInterface<PointCase> {};

TEST_P(PointTest, StoresOnlyWhatTheKindAccepts) {
    const PointCase& c = GetParam();
    Ship().AutoMine = c.AutoMine;
    // This has to be a copy: Ship() returns a reference, and a reference would change along with
    // the record and hide a wrong write.
    const ShipRecord before = Ship();
    const auto [x, y] = c.At;
    // The question comes before the order, and both must give the same answer. The copy was taken
    // ahead of both calls, so a stray write by the query is compared as well.
    EXPECT_EQ(PointAllowed(1, 2, c.Point, x, y), c.Allowed);
    EXPECT_EQ(SetShipPoint(1, 2, c.Point, x, y), c.Allowed);

    ShipRecord expected = before;
    if (c.Allowed) {
        // The ship's coordinates are 16-bit. An accepted point lies within -59 to 59, so the casts
        // lose nothing.
        const auto x16 = static_cast<std::int16_t>(x);
        const auto y16 = static_cast<std::int16_t>(y);
        // A refused point skips this, so expected stays equal to before and all six coordinates
        // must be unchanged.
        switch (c.Point) {
        case ShipPoint::Destination:
            expected.DestX = x16;
            expected.DestY = y16;
            break;
        case ShipPoint::DeliveryBase:
            expected.MineBaseX = x16;
            expected.MineBaseY = y16;
            break;
        case ShipPoint::TorpedoTarget:
            expected.TargetX = x16;
            expected.TargetY = y16;
            break;
        }
    }
    // No other field moves, whichever the kind.
    EXPECT_EQ(Ship().DestX, expected.DestX);
    EXPECT_EQ(Ship().DestY, expected.DestY);
    EXPECT_EQ(Ship().MineBaseX, expected.MineBaseX);
    EXPECT_EQ(Ship().MineBaseY, expected.MineBaseY);
    EXPECT_EQ(Ship().TargetX, expected.TargetX);
    EXPECT_EQ(Ship().TargetY, expected.TargetY);
}

// With AutoMine on, the star at (20, 20) allows a destination at (21, 19), one step off on both
// axes, but not at (22, 20), two off. The point stored is the one asked for, not the star's. A
// delivery base works alike: (-29, 5) is one from player 1's base at (-30, 5). Each Name becomes
// part of a test name, so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PointTest,
    ::testing::Values(
        PointCase{.Name = "DestinationAnywhereWithoutAutoMine",
                  .Point = ShipPoint::Destination,
                  .At = {10, -5},
                  .Allowed = true},
        PointCase{.Name = "AutoMineDestinationNotInEmptySpace",
                  .Point = ShipPoint::Destination,
                  .AutoMine = true,
                  .At = {10, -5}},
        PointCase{.Name = "AutoMineDestinationOnAStar",
                  .Point = ShipPoint::Destination,
                  .AutoMine = true,
                  .At = {20, 20},
                  .Allowed = true},
        PointCase{.Name = "AutoMineDestinationBesideAStarIsTheClickedPoint",
                  .Point = ShipPoint::Destination,
                  .AutoMine = true,
                  .At = {21, 19},
                  .Allowed = true},
        PointCase{.Name = "AutoMineDestinationTwoFromAStar",
                  .Point = ShipPoint::Destination,
                  .AutoMine = true,
                  .At = {22, 20}},
        PointCase{.Name = "DeliveryBaseBesideOwnBase",
                  .Point = ShipPoint::DeliveryBase,
                  .AutoMine = true,
                  .At = {-29, 5},
                  .Allowed = true},
        PointCase{.Name = "DeliveryBaseNotInEmptySpace",
                  .Point = ShipPoint::DeliveryBase,
                  .AutoMine = true,
                  .At = {10, 5}},
        PointCase{.Name = "DeliveryBaseNotAtAnotherPlayersBase",
                  .Point = ShipPoint::DeliveryBase,
                  .AutoMine = true,
                  .At = {30, 5}},
        PointCase{
            .Name = "DeliveryBaseNotAtAStar", .Point = ShipPoint::DeliveryBase, .At = {20, 20}},
        PointCase{.Name = "TargetAnywhere",
                  .Point = ShipPoint::TorpedoTarget,
                  .AutoMine = true,
                  .At = {11, -20},
                  .Allowed = true},
        PointCase{.Name = "TargetOnTheShipItself",
                  .Point = ShipPoint::TorpedoTarget,
                  .At = {0, 0},
                  .Allowed = true},
        // The map's edges, the same for every kind.
        PointCase{.Name = "FirstPointOfTheMap",
                  .Point = ShipPoint::TorpedoTarget,
                  .At = {-59, -59},
                  .Allowed = true},
        PointCase{.Name = "LastPointOfTheMap",
                  .Point = ShipPoint::Destination,
                  .At = {59, 59},
                  .Allowed = true},
        PointCase{.Name = "SixtyIsOffTheMap", .Point = ShipPoint::TorpedoTarget, .At = {60, 0}},
        PointCase{
            .Name = "MinusSixtyIsOffTheMap", .Point = ShipPoint::Destination, .At = {0, -60}}),
    [](const ::testing::TestParamInfo<PointCase>& i) { return std::string(i.param.Name); });

TEST_F(NavigationTest, AStarBaseTakesADestinationLikeAShip) {
    EXPECT_TRUE(SetShipPoint(1, 1, ShipPoint::Destination, -20, 5));
    EXPECT_EQ(Game.Players[1].Ships[1].DestX, -20);
}

// The point (5, 5) is on the map and a torpedo target may lie anywhere there, so only the player
// or the slot can be the reason for the refusal. The index check has to come before the record is
// read.
TEST_F(NavigationTest, NoPlayerOrSlotOutsideTheTablesIsAllowed) {
    for (const auto& [player, slot] : {std::pair{0, 2}, {5, 2}, {1, 0}, {1, 101}}) {
        SCOPED_TRACE(std::to_string(player) + "/" + std::to_string(slot));
        EXPECT_FALSE(PointAllowed(player, slot, ShipPoint::TorpedoTarget, 5, 5));
        EXPECT_FALSE(SetShipPoint(player, slot, ShipPoint::TorpedoTarget, 5, 5));
    }
    EXPECT_EQ(Ship().TargetX, 3);
}

} // namespace
