/*
 * Checks which ships, holes and ordnance a player can see, and how the distance behind those
 * answers is rounded. Each test places records in the shared Game, sets teams or SeeAll, and then
 * asks about a viewer and a target slot. Ship sight runs as a parameterised suite in which each
 * case alters a common scene before one question is asked. Asking about a hole can change the
 * game, because a sighting marks it discovered for everyone, so the order of the calls matters in
 * those tests.
 */
#include "rules/ships/visibility.h"

#include "rules/core/state.h"
#include "support/fixtures.h"
#include "support/fleet.h"

#include <functional>
#include <ostream>
#include <string>

namespace {

// Player 1 views with one scanner at (0, 0): pods "S" give it range 8.
// The ship looked at is player 2's slot 5.
struct SightCase {
    // Also becomes part of the generated test's name, so it must be unique and hold only letters,
    // digits or underscores.
    const char* Name;
    // Runs after the common setup, so a case can overrule the teams, the viewer's pods or its
    // slot.
    std::function<void()> Arrange;
    bool Visible;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the case.
void PrintTo(const SightCase& c, std::ostream* os) {
    *os << c.Name;
}

class ShipVisibleTest : public GameTest, public ::testing::WithParamInterface<SightCase> {};

ShipRecord& Viewer() {
    return Game.Players[1].Ships[1];
}
// Returns the stored record, so a case can switch the cloak on after placing the ship.
ShipRecord& Target(const char* pods, int x, int y) {
    return PutShip(2, 5, pods, x, y);
}

TEST_P(ShipVisibleTest, FollowsCloakStealthScannersAndTeams) {
    Game.Players[1].Team = 1;
    Game.Players[2].Team = 2;
    PutShip(1, 1, "S", 0, 0);
    GetParam().Arrange();
    EXPECT_EQ(ShipVisible(1, 2, 5), GetParam().Visible);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShipVisibleTest,
    ::testing::Values(
        SightCase{"WithinScanRange", [] { Target("LL", 6, 6); }, true}, // root 72 = 8.49 -> 8
        SightCase{"RoundedRootBeyondRange", [] { Target("LL", 3, 8); }, false}, // root 73 = 8.54
        SightCase{"FarAway", [] { Target("LL", 40, 0); }, false},
        SightCase{"WithinFourOfAnUnscannedShip",
                  [] {
                      // Without an S the scan range is 4 and the rounded distance 6 is too far,
                      // yet the ship is seen: this nearness goes by each axis, not by the root.
                      Viewer().Pods = "";
                      Target("LL", 4, -4); // root 32 = 5.7 -> 6 > range 4
                  },
                  true},
        SightCase{"FreedViewerSlotSeesNothing",
                  [] {
                      // The freed record still lies one step from the target. The ship in slot 9
                      // keeps the player in the game but is far away, so only a wrongly used freed
                      // slot could see anything.
                      Viewer().InUse = false;
                      PutShip(1, 9, "", 50, 50);
                      Target("LL", 1, 0);
                  },
                  false},
        SightCase{"SecondViewerSlotSees",
                  [] {
                      // Slot 1 at (0, 0) is out of range here, so the search has to go on to slot
                      // 9.
                      PutShip(1, 9, "", 30, 30);
                      Target("LL", 31, 31);
                  },
                  true},
        SightCase{"GoodCloakHidesNextToTheViewer", [] { Target("XL", 1, 0).Cloaked = true; },
                  false},
        SightCase{"GoodCloakHidesFromTeamMates",
                  [] {
                      Game.Players[2].Team = 1;
                      Target("XL", 1, 0).Cloaked = true;
                  },
                  false},
        SightCase{"GoodCloakHidesUnderSeeAll",
                  [] {
                      // A working cloak that is switched on comes before SeeAll, just as it comes
                      // before teams.
                      Game.Settings.SeeAll = true;
                      Target("XL", 1, 0).Cloaked = true;
                  },
                  false},
        SightCase{"DamagedCloakPodHidesNothing", [] { Target("xL", 1, 0).Cloaked = true; }, true},
        SightCase{"CloakSwitchedOffHidesNothing", [] { Target("XL", 1, 0); }, true},
        SightCase{"StealthBeatsScanners", [] { Target("IL", 6, 0); }, false},
        SightCase{"StealthSeenWithinFour", [] { Target("IL", 4, -4); }, true},
        SightCase{"DamagedStealthPodHidesNothing", [] { Target("iL", 6, 0); }, true},
        SightCase{"TeamMateSeenAcrossTheMap",
                  [] {
                      // The target carries a working stealth pod and is far out of range, so only
                      // the shared team can show it.
                      Game.Players[2].Team = 1;
                      Target("IL", 50, 50);
                  },
                  true},
        SightCase{"SeeAllShowsStealthAcrossTheMap",
                  [] {
                      Game.Settings.SeeAll = true;
                      Target("IL", 50, 50);
                  },
                  true},
        SightCase{"ViewerWithoutShipsSeesNoTeamMate",
                  [] {
                      // Sharing a team's sight takes at least one ship in use; the SeeAll case
                      // below does not.
                      Viewer().InUse = false;
                      Game.Players[2].Team = 1;
                      Target("LL", 1, 0);
                  },
                  false},
        SightCase{"ViewerWithoutShipsStillSeesUnderSeeAll",
                  [] {
                      Viewer().InUse = false;
                      Game.Settings.SeeAll = true;
                      Target("LL", 50, 50);
                  },
                  true}),
    [](const ::testing::TestParamInfo<SightCase>& c) { return std::string(c.param.Name); });

using VisibilityTest = GameTest;

TEST_F(VisibilityTest, OwnShipsAreAlwaysSeenEvenCloakedOrWithoutScanners) {
    ShipRecord& ship = PutShip(3, 7, "XI", 50, 50);
    ship.Cloaked = true;
    EXPECT_TRUE(ShipVisible(3, 3, 7));
}

TEST_F(VisibilityTest, ScanDistanceRoundsTheRootHalvesUp) {
    EXPECT_EQ(ScanDistance(0, 0, 0, 0), 0);
    EXPECT_EQ(ScanDistance(0, 0, 1, 1), 1); // 1.41
    EXPECT_EQ(ScanDistance(0, 0, 2, 1), 2); // 2.24
    EXPECT_EQ(ScanDistance(0, 0, 3, 3), 4); // 4.24
    EXPECT_EQ(ScanDistance(5, 5, -1, -3), 10);
    // Both differences are 120, and the root of 28800 rounds up.
    EXPECT_EQ(ScanDistance(-60, -60, 60, 60), 170); // 169.7
    // A loaded game may put things anywhere in int16: the squares still fit.
    EXPECT_EQ(ScanDistance(-32768, -32768, 32767, 32767), 92680); // 92679.7
}

TEST_F(VisibilityTest, FarPointsOfALoadedGameAreOutOfRangeNotOverflowing) {
    // Nine S give a range of 40. In 16 bits the difference of 65535 would wrap to -1 and put
    // everything here right beside the viewer.
    PutShip(1, 1, "SSSSSSSSS", -32768, -32768);
    Target("LL", 32767, 32767);
    Game.Holes[1] = HoleRecord{.LocX = 32767, .LocY = 32767};
    // A torpedo is used because a mine is visible at any distance.
    Game.Players[2].Ordnance[1] =
        OrdnanceRecord{.LocX = 32767, .LocY = 32767, .Kind = OrdnanceTorpedo};
    EXPECT_FALSE(ShipVisible(1, 2, 5));
    EXPECT_FALSE(HoleVisible(1, 1));
    EXPECT_FALSE(OrdnanceVisible(1, 2, 1));
}

TEST_F(VisibilityTest, AHoleSeenOnceStaysDiscoveredForEveryone) {
    PutShip(1, 1, "S", 0, 0); // range 8
    Game.Holes[3] = HoleRecord{.LocX = 6, .LocY = 6};
    Game.Holes[4] = HoleRecord{.LocX = 20, .LocY = 0};
    EXPECT_FALSE(HoleVisible(1, 4));
    EXPECT_FALSE(Game.Holes[4].Discovered);
    // Has to be asked before player 1 finds the hole; the same question after that is answered
    // with true.
    EXPECT_FALSE(HoleVisible(2, 3)); // player 2 has no ships
    EXPECT_TRUE(HoleVisible(1, 3));
    EXPECT_TRUE(Game.Holes[3].Discovered);
    EXPECT_TRUE(HoleVisible(2, 3));
}

TEST_F(VisibilityTest, SeeAllDiscoversEveryHoleTestedAndItStaysSo) {
    Game.Settings.SeeAll = true;
    Game.Holes[7] = HoleRecord{.LocX = 50, .LocY = 50};
    EXPECT_TRUE(HoleVisible(2, 7));
    EXPECT_TRUE(Game.Holes[7].Discovered);
    EXPECT_FALSE(Game.Holes[8].Discovered); // only the holes asked about
    Game.Settings.SeeAll = false;
    // Player 1 has no ship here and SeeAll is off, so only the stored mark can show the hole.
    EXPECT_TRUE(HoleVisible(1, 7));
}

TEST_F(VisibilityTest, ADiscoveredByteFromAFileIsKept) {
    // Any byte other than zero counts as discovered, and looking at the hole must not rewrite it
    // as 1.
    Game.Holes[2].Discovered.Byte = 7;
    EXPECT_TRUE(HoleVisible(1, 2));
    EXPECT_EQ(Game.Holes[2].Discovered.Byte, 7);
}

TEST_F(VisibilityTest, OrdnanceMinesForAllTorpedoesInScanRange) {
    Game.Players[1].Team = 1;
    Game.Players[2].Team = 1; // teams do not matter for ordnance
    PutShip(1, 1, "S", 0, 0);
    auto put = [](int p, int slot, int kind, int x, int y) {
        Game.Players[p].Ordnance[slot] = OrdnanceRecord{.LocX = static_cast<std::int16_t>(x),
                                                        .LocY = static_cast<std::int16_t>(y),
                                                        .Kind = static_cast<std::int16_t>(kind)};
    };
    put(2, 1, OrdnanceMine, 50, 50);
    put(2, 2, OrdnanceTorpedo, 6, 6);
    put(2, 3, OrdnanceTorpedo, 3, 8);
    // The viewer's own torpedo is seen far beyond the scan range of 8.
    put(1, 64, OrdnanceTorpedo, 50, 50);
    // Lies exactly where the viewer is, so only its kind can hide it.
    put(2, 4, OrdnanceFree, 0, 0);
    EXPECT_TRUE(OrdnanceVisible(1, 2, 1));
    EXPECT_TRUE(OrdnanceVisible(1, 2, 2));
    EXPECT_FALSE(OrdnanceVisible(1, 2, 3));
    EXPECT_TRUE(OrdnanceVisible(1, 1, 64));
    EXPECT_FALSE(OrdnanceVisible(1, 2, 4));
    // A viewer with no ships: the mines only.
    EXPECT_TRUE(OrdnanceVisible(3, 2, 1));
    EXPECT_FALSE(OrdnanceVisible(3, 2, 2));
    // SeeAll shows the torpedo that was out of range, but a free slot stays hidden.
    Game.Settings.SeeAll = true;
    EXPECT_TRUE(OrdnanceVisible(3, 2, 3));
    EXPECT_FALSE(OrdnanceVisible(3, 2, 4));
}

} // namespace
