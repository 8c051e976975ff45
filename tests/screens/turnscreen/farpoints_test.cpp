// A saved game may put anything anywhere in int16: the loader takes every
// coordinate. A human turn of such a game is drawn and clicked through like
// any other: the maps, the markers, the zoom and the looks at map points
// compute with points far off both edges without overflowing (the sanitizer
// build stops on any that does), and nothing far off is changed.
#include "turnscreen_fixture.h"

#include "screens/turnscreen/humanturn.h"

#include <functional>
#include <string>

namespace {

constexpr std::int16_t Far = 32767;
constexpr std::int16_t FarNeg = -32768;

struct FarCase {
    const char* Name;
    std::function<void()> Arrange;
};

class FarPointsTest : public TurnScreenTest, public ::testing::WithParamInterface<FarCase> {};

// A warship of player 1 with scanners, at (x, y), aimed at the far corner.
ShipRecord& Scanner(int slot, std::int16_t x, std::int16_t y) {
    ShipRecord& ship = PutShip(1, slot, "SSSSLLTTU", x, y);
    ship.DestX = ship.TargetX = ship.MineBaseX = static_cast<std::int16_t>(-x);
    ship.DestY = ship.TargetY = ship.MineBaseY = static_cast<std::int16_t>(-y);
    return ship;
}

TEST_P(FarPointsTest, AHumanTurnDrawsAndClicksThroughFarPoints) {
    Game.Players[1].CorpName = NameString("Far Out");
    GetParam().Arrange();
    const GameState before = Game;
    // Slot after slot: a look at a map point, a zoom there with its grid, a
    // look on the zoomed map, and back to the galaxy; then EndTurn.
    for (int round = 0; round < 4; ++round) {
        machine.Key(']');
        machine.Click(GalaxyPx(0), GalaxyPx(0), MouseRightButton).Click(GalaxyPx(0), GalaxyPx(0));
        machine.Key('Z').Click(GalaxyPx(-59 + 40 * round), GalaxyPx(59 - 40 * round));
        machine.Key('#').Click(200, 200, MouseRightButton).Click(200, 200);
        machine.Key('Z').Key('#');
    }
    machine.Key('D');
    RunHumanTurn();
    for (int p = 1; p <= MaxPlayers; ++p) {
        for (int s = 1; s <= MaxOrdnance; ++s) {
            EXPECT_EQ(Game.Players[p].Ordnance[s].LocX, before.Players[p].Ordnance[s].LocX);
        }
    }
    for (int h = 1; h <= MaxHoles; ++h) {
        EXPECT_EQ(Game.Holes[h].LocX, before.Holes[h].LocX);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FarPointsTest,
                         ::testing::Values(FarCase{"OwnShipsAtBothCornersWithFarOrders",
                                                   [] {
                                                       Scanner(40, Far, Far);
                                                       Scanner(41, FarNeg, FarNeg);
                                                       Scanner(42, Far, FarNeg);
                                                   }},
                                           FarCase{"AnEnemyShipFarFromTheScanners",
                                                   [] {
                                                       Scanner(40, FarNeg, FarNeg);
                                                       PutShip(2, 40, "LLI", Far, Far);
                                                       PutShip(2, 41, "LL", Far, FarNeg);
                                                   }},
                                           FarCase{"OrdnanceFarOff",
                                                   [] {
                                                       Scanner(40, FarNeg, FarNeg);
                                                       Game.Players[2].Ordnance[1] =
                                                           OrdnanceRecord{.LocX = Far,
                                                                          .LocY = Far,
                                                                          .TargetX = FarNeg,
                                                                          .TargetY = FarNeg,
                                                                          .Kind = OrdnanceTorpedo};
                                                       Game.Players[1].Ordnance[1] =
                                                           OrdnanceRecord{.LocX = Far,
                                                                          .LocY = FarNeg,
                                                                          .TargetX = Far,
                                                                          .TargetY = Far,
                                                                          .Kind = OrdnanceTorpedo};
                                                       Game.Players[2].Ordnance[2] =
                                                           OrdnanceRecord{.LocX = FarNeg,
                                                                          .LocY = Far,
                                                                          .Kind = OrdnanceMine};
                                                   }},
                                           FarCase{"HolesAndStarsFarOff",
                                                   [] {
                                                       Scanner(40, FarNeg, FarNeg);
                                                       Game.Holes[1].LocX = Far;
                                                       Game.Holes[1].LocY = Far;
                                                       Game.Holes[2].LocX = FarNeg;
                                                       Game.Holes[2].LocY = Far;
                                                       Game.Holes[2].Discovered = true;
                                                       PutStar(1, Far, Far);
                                                       PutStar(2, FarNeg, Far);
                                                   }}),
                         [](const ::testing::TestParamInfo<FarCase>& c) {
                             return std::string(c.param.Name);
                         });

} // namespace
