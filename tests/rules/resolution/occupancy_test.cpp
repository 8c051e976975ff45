#include "rules/core/geometry.h"
#include "rules/resolution/occupancy.h"
#include "rules/resolution/resolution_fixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

// Every answer of the table must be the plain scan's: the slots it names, in
// slot order, and nothing else.
class OccupancyTest : public ResolutionTest {
  protected:
    template <typename Slots> static std::string List(const Slots& slots) {
        std::string text;
        for (int k : slots) {
            text += (text.empty() ? "" : ",") + std::to_string(k);
        }
        return text;
    }
    // All the ships on the square, as "player:slot", as the push-off walks them.
    static std::string On(int x, int y, ShipSlot aside = {}) {
        std::string text;
        for (ShipSlot s = Table.ShipOn(x, y, {}, aside); s.Player != 0;
             s = Table.ShipOn(x, y, s, aside)) {
            text +=
                (text.empty() ? "" : ",") + std::to_string(s.Player) + ":" + std::to_string(s.Slot);
        }
        return text;
    }
    static std::string List(const Occupancy::Stars& stars) {
        std::string text;
        for (int s : stars) {
            text += (text.empty() ? "" : ",") + std::to_string(s);
        }
        return text;
    }
    // The nearest star with supply among the answer, lowest number on a tie,
    // as the autopilot picks it.
    static int Nearest(int x, int y) {
        int best = 0;
        int bestDistance = 1 << 20;
        for (int s : Table.StarsWithSupplyNearest(x, y)) {
            const int d = AxisDistance(x, y, Game.Stars[s].StarX, Game.Stars[s].StarY);
            if (Game.Stars[s].Supply > 0 && d < bestDistance) {
                bestDistance = d;
                best = s;
            }
        }
        return best;
    }
    static std::string Stars(int x, int y) {
        std::string text;
        for (int s = Table.StarOn(x, y); s != 0; s = Table.StarOn(x, y, s + 1)) {
            text += (text.empty() ? "" : ",") + std::to_string(s);
        }
        return text;
    }

    struct Case {
        const char* What;
        std::function<std::string()> Ask;
        const char* Answer;
    };
    static void Expect(std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            EXPECT_EQ(c.Ask(), c.Answer) << c.What;
        }
    }

    static Occupancy Table; // large: kept off the stack
};

Occupancy OccupancyTest::Table;

TEST_F(OccupancyTest, AnswersAreThoseOfThePlainScanInSlotOrder) {
    AddShip(1, 30, "", 5, 5);
    AddShip(1, 9, "", 5, 5);
    AddShip(4, 100, "", 5, 5); // a record not in play is asked about too
    AddShip(2, 3, "", 5, 5).InUse = false;
    AddShip(2, 1, "", 4, -4);
    AddShip(2, 40, "", 0, 2);
    AddShip(2, 60, "", -4, 4);
    AddShip(2, 77, "", 9, 9);
    AddShip(2, 90, "", -5, 0);
    AddShip(3, 2, "", 200, -300); // off the map: only a damaged file puts it there
    AddShip(3, 7, "", 65, 0);
    AddBase(2, 12, 30, 30);
    AddBase(2, 5, -30, 30);
    AddBase(2, 50, 5, 6).InUse = false;
    AddBase(3, 1, 0, 0);
    PlaceStar(7, 5, 5, 0);
    PlaceStar(9, 5, 5, 0);
    PlaceStar(10, 6, 5, 0);
    PlaceStar(2, 9, 1, 0);   // another block, within 4 of (5, 5)
    PlaceStar(40, 10, 5, 0); // just out of reach
    PlaceStar(3, 300, 0, 0); // off the map
    Game.Stars[9].Supply = 1;
    Game.Stars[40].Supply = 7;
    Game.Stars[3].Supply = -5; // a damaged file's
    Table.Update();
    Expect({
        // Player 2's slot 3 there is free; player 4 is not in play, yet asked about.
        {"ships on a square", [] { return On(5, 5); }, "1:9,1:30,4:100"},
        {"one of them aside",
         [] {
             return On(5, 5, {1, 30});
         },
         "1:9,4:100"},
        {"after one",
         [] {
             return std::to_string(Table.ShipOn(5, 5, {1, 9}).Slot);
         },
         "30"},
        {"after the last",
         [] {
             return std::to_string(Table.ShipOn(5, 5, {4, 100}).Player);
         },
         "0"},
        {"an empty square", [] { return On(1, 1); }, ""},
        {"off the map", [] { return On(200, -300); }, "3:2"},
        {"off the map elsewhere", [] { return On(-100, 0); }, ""},
        {"stars on a square", [] { return Stars(5, 5); }, "7,9"},
        {"a star from a number on", [] { return std::to_string(Table.StarOn(5, 5, 8)); }, "9"},
        {"no star", [] { return Stars(5, 6); }, ""},
        {"within 4 of the centre", [] { return List(Table.ShipsNear(2, 0, 0, 4)); }, "1,40,60"},
        {"one short of the corner", [] { return List(Table.ShipsNear(2, 0, 0, 3)); }, "40"},
        {"reach 0: the square", [] { return List(Table.ShipsNear(2, 4, -4, 0)); }, "1"},
        {"starbases are ships", [] { return List(Table.ShipsNear(2, 30, 27, 4)); }, "12"},
        {"none of the player's", [] { return List(Table.ShipsNear(1, 0, 0, 4)); }, ""},
        {"far from all", [] { return List(Table.ShipsNear(2, 100, 100, 4)); }, ""},
        {"reaching off the map", [] { return List(Table.ShipsNear(3, 62, 0, 4)); }, "7"},
        {"not reaching it", [] { return List(Table.ShipsNear(3, 59, 0, 4)); }, ""},
        {"off the other side", [] { return List(Table.ShipsNear(3, -62, 0, 4)); }, ""},
        {"starbases", [] { return List(Table.StarBases(2)); }, "5,12"},
        {"one starbase", [] { return List(Table.StarBases(3)); }, "1"},
        {"no starbase", [] { return List(Table.StarBases(1)); }, ""},
        {"stars near, in number order", [] { return List(Table.StarsNear(5, 5, 4)); }, "2,7,9,10"},
        {"stars near, reach 0", [] { return List(Table.StarsNear(6, 5, 0)); }, "10"},
        {"stars near the edge", [] { return List(Table.StarsNear(-58, 57, 1)); }, "1,26"},
        {"stars off the map", [] { return List(Table.StarsNear(298, 0, 2)); }, "3"},
        {"no star near", [] { return List(Table.StarsNear(-20, -20, 4)); }, ""},
        {"stars with supply", [] { return List(Table.StarsWithSupply()); }, "9,40"},
    });
    // Several players at once: never "no" where one of them has a ship in reach.
    const auto any = [](unsigned players, int x, int y) {
        return Table.AnyMayBeNear(players, x, y, 4);
    };
    EXPECT_TRUE(any(1U << 1 | 1U << 2, 0, 0));
    EXPECT_TRUE(any(1U << 3, 62, 0)); // reaching off the map
    EXPECT_TRUE(any(1U << 2, 30, 27));
    EXPECT_FALSE(any(1U << 1 | 1U << 2 | 1U << 3 | 1U << 4, -40, -40));
    EXPECT_FALSE(any(0, 0, 0));
    // Supply only runs out during a resolution: a star mined empty is no
    // longer named.
    Game.Stars[9].Supply = 0;
    EXPECT_EQ(List(Table.StarsWithSupply()), "40");
}

// What the table knew must never stand in for the records: ships that left a
// square or were destroyed are not found there, ships that came are.
TEST_F(OccupancyTest, AnswersFollowTheRecordsAsShipsMoveAndGo) {
    ShipRecord& mover = AddShip(1, 5, "", 0, 0);
    AddShip(1, 6, "", 0, 0);
    ShipRecord& lost = AddShip(2, 7, "", 10, 10);
    ShipRecord& base = AddBase(2, 3, 20, 20);
    Table.Update();

    mover.LocX = 3; // the moving ship says where it went
    Table.ShipMoved(1, 5);
    lost.InUse = false; // destroyed: nothing to say
    base.InUse = false;
    Expect({
        {"where it went", [] { return On(3, 0); }, "1:5"},
        {"where it was", [] { return On(0, 0); }, "1:6"},
        {"near both", [] { return List(Table.ShipsNear(1, 1, 0, 2)); }, "5,6"},
        {"destroyed", [] { return List(Table.ShipsNear(2, 10, 10, 4)); }, ""},
        {"a starbase destroyed", [] { return List(Table.StarBases(2)); }, ""},
    });
    // A square every ship has left is known to be empty again.
    ShipRecord& other = Game.Players[1].Ships[6];
    other.LocX = 1;
    Table.ShipMoved(1, 6);
    EXPECT_TRUE(Table.KnownEmpty(0, 0, {}));
    other.LocX = 0;
    Table.ShipMoved(1, 6);
    EXPECT_FALSE(Table.KnownEmpty(0, 0, {}));

    // Anything else the records of the player whose turn it is went through
    // is caught up with by an update; another player's, at its own turn or
    // once the records are replaced as a whole (a game loaded).
    Game.Players[1].Ships[6].LocY = -8;
    AddBase(1, 100, 40, 40);
    Table.Update();
    AddShip(3, 1, "", -7, 7);
    Game.CurrentPlayer = 3;
    Table.Update();
    AddShip(4, 2, "", 30, 30);
    const GameState loaded = Game;
    Game = loaded;
    Table.Update();
    Expect({
        {"moved unannounced", [] { return On(0, -8); }, "1:6"},
        {"not where it was", [] { return On(0, 0); }, ""},
        {"a new starbase", [] { return List(Table.StarBases(1)); }, "100"},
        {"a new ship at its turn", [] { return List(Table.ShipsNear(3, -5, 5, 2)); }, "1"},
        {"a new ship loaded", [] { return List(Table.ShipsNear(4, 30, 30, 1)); }, "2"},
    });

    // Another galaxy (a loaded game): its stars, and none of the old ones.
    PlaceStar(3, 21, 20, 500);
    Table.Update();
    EXPECT_EQ(Stars(21, 20), "3");
    EXPECT_EQ(Stars(-54, 58), "");
    EXPECT_EQ(List(Table.StarsNear(20, 20, 1)), "3");
    EXPECT_EQ(List(Table.StarsNear(-54, 58, 1)), "");
    EXPECT_EQ(List(Table.StarsWithSupply()), "3");

    // Many moves in a row (a pass of a crowded fleet) stay right.
    for (int n = 0; n < 300; ++n) {
        mover.LocX = static_cast<std::int16_t>(n % 40 - 20); // ends on -1
        Table.ShipMoved(1, 5);
    }
    EXPECT_EQ(On(-1, 0), "1:5");
    EXPECT_EQ(On(19, 0), "");
    Table.Update();
    EXPECT_EQ(On(-1, 0), "1:5");
    EXPECT_EQ(On(19, 0), "");

    // A ship (of a slot past the first 64) leaving the table and coming back
    // is found near where it went each time.
    ShipRecord& far = AddShip(3, 90, "", 62, 0); // player 3 moves now
    Table.Update();
    for (const int x : {70, 61, -70, -61}) {
        far.LocX = static_cast<std::int16_t>(x);
        Table.ShipMoved(3, 90);
        EXPECT_EQ(List(Table.ShipsNear(3, x > 0 ? x - 4 : x + 4, 0, 4)), "90") << x;
    }
}

TEST_F(OccupancyTest, ManyShipsOnOneSquareAreAllFound) {
    std::string all;
    for (int k = 1; k <= MaxShips; ++k) {
        AddBase(2, k, 0, 0); // starbases are never pushed apart
        all += (all.empty() ? "" : ",") + std::to_string(k);
    }
    Table.Update();
    EXPECT_EQ(List(Table.ShipsNear(2, 1, 1, 1)), all);
    EXPECT_EQ(On(0, 0).size(), all.size() + 2 * MaxShips);
    EXPECT_EQ(Table.ShipOn(0, 0, {2, 99}).Slot, 100);
}

// A ship going back and forth comes to the same square hundreds of times; a
// count kept in a byte that wrapped round would say the square is empty.
TEST_F(OccupancyTest, AShipBackOnASquareForTheHundredthTimeIsFoundThere) {
    ShipRecord& ship = AddShip(1, 1, "", 0, 0);
    Table.Update();
    for (int n = 0; n < 510; ++n) { // 255 returns, ending on (0, 0)
        ship.LocX = static_cast<std::int16_t>(n % 2 == 0 ? 1 : 0);
        Table.ShipMoved(1, 1);
    }
    EXPECT_EQ(On(0, 0), "1:1");
    EXPECT_EQ(On(1, 0), "");
}

// Many galaxies one after the other: what the first ones held never comes back.
TEST_F(OccupancyTest, OldGalaxiesNeverComeBack) {
    ShipRecord& ship = AddShip(1, 1, "", 7, 7);
    Table.Update();
    ASSERT_EQ(On(7, 7), "1:1");
    ship.InUse = false;
    for (int n = 0; n < 70000; ++n) {
        PlaceStar(1, n % 2 == 0 ? 30 : 31, 0, 0);
        Table.Update();
        ASSERT_EQ(On(7, 7), "") << "after " << n + 1 << " galaxies";
    }
}

// The stars asked about for the nearest with supply hold the nearest of all:
// a star of a farther block can be nearer than one of the point's own, and a
// tie spread over many blocks goes to the lowest number.
TEST_F(OccupancyTest, TheNearestStarWithSupplyIsTheNearestOfAll) {
    for (int s = 1; s <= MaxStars; ++s) {
        Game.Stars[s].Supply = 100; // many: the stars are sought block by block
    }
    PlaceStar(3, 0, 0, 100);  // the point's own block, 7 away from (7, 7)
    PlaceStar(4, 8, 8, 100);  // the next block, 1 away
    PlaceStar(5, 14, 7, 100); // the next block, 7 away
    PlaceStar(6, 20, 20, 0);  // mined out
    PlaceStar(7, 40, -40, 1); // alone in its corner
    Table.Update();
    Expect({
        {"a nearer star a block away", [] { return std::to_string(Nearest(7, 7)); }, "4"},
        {"a tie over two blocks", [] { return std::to_string(Nearest(7, 0)); }, "3"},
        {"a mined-out star passed over", [] { return std::to_string(Nearest(20, 15)); }, "5"},
        {"far from every other", [] { return std::to_string(Nearest(55, -55)); }, "7"},
        // Stars 26 to 50 stand 26 away along y = 56, the nearest of all.
        {"a tie over many blocks", [] { return std::to_string(Nearest(-34, 30)); }, "26"},
        {"a point off the map", [] { return std::to_string(Nearest(-200, 200)); }, "1"},
    });
    // Supply runs out in mid-pass: the next nearest.
    Game.Stars[4].Supply = 0;
    EXPECT_EQ(Nearest(7, 7), 3);

    // A few stars with supply are asked about all at once.
    for (int s = 1; s <= MaxStars; ++s) {
        Game.Stars[s].Supply = s == 5 || s == 40 ? 1 : 0;
    }
    Table.Update();
    EXPECT_EQ(Nearest(-30, 50), 40);
    EXPECT_EQ(Nearest(10, 10), 5);
    for (int s = 1; s <= MaxStars; ++s) {
        Game.Stars[s].Supply = 0;
    }
    Table.Update();
    EXPECT_EQ(Nearest(0, 0), 0);
}

} // namespace
