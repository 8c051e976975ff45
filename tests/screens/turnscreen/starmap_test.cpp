// The star map: telling pixels of both views, what a player may and may not
// see on them, and the selected ship's XOR markers.
#include "screens/turnscreen/starmap.h"

#include "rules/galaxy/generation.h"
#include "rules/game/turncycle.h"
#include "rules/ships/visibility.h"
#include "turnscreen_fixture.h"

#include <algorithm>
#include <cstdlib>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace {

using GalaxyMapTest = MapTest;

// The galaxy map uses three pixels for each map point, so a scan range of 4 becomes a circle of
// radius 12. Ships are a bright centre with a darker ring: 10 and 2 for player 1, 12 and 4 for
// player 2. The enemy at (12, -10) is two points from the scanning ship and is drawn; the one at
// (40, 40) is not.
TEST_F(GalaxyMapTest, StarsShipsBasesAndScanCirclesInTheirColours) {
    PutStar(1, 0, 0);
    PutShip(1, 3, "", 10, -10); // scan range 4: a circle of radius 12
    PutStarBase(1, 4, -20, 20);
    PutShip(2, 1, "LL", 12, -10); // within 4 of player 1's ship
    PutShip(2, 2, "LL", 40, 40);  // out of every scanner's reach
    DrawGalaxyMap();

    EXPECT_EQ(Pixel(183, 183), 11); // the star's centre
    EXPECT_EQ(Pixel(184, 183), 9);
    EXPECT_EQ(Pixel(GalaxyPx(10), GalaxyPx(-10)), 10);    // own ship: player colour
    EXPECT_EQ(Pixel(GalaxyPx(10) - 1, GalaxyPx(-10)), 2); // dark ring
    EXPECT_EQ(Pixel(GalaxyPx(-20), GalaxyPx(20)), 14);    // own starbase
    EXPECT_EQ(Pixel(GalaxyPx(-20), GalaxyPx(20) + 1), 10);
    EXPECT_EQ(Pixel(GalaxyPx(10) - 12, GalaxyPx(-10)), 8); // scan circle
    EXPECT_EQ(Pixel(GalaxyPx(12), GalaxyPx(-10)), 12);     // seen enemy
    EXPECT_EQ(Pixel(GalaxyPx(12), GalaxyPx(-10) - 1), 4);
    // All nine pixels of the three by three block about the ship's place must be background, so
    // neither its centre nor its ring may leak through.
    EXPECT_EQ(
        CountColour(GalaxyPx(40) - 1, GalaxyPx(40) - 1, GalaxyPx(40) + 1, GalaxyPx(40) + 1, 0),
        9);                      // unseen enemy: nothing
    EXPECT_EQ(Pixel(4, 100), 0); // outside the map: untouched
    // The drawing works with its own view port and colours and must put both back, or whatever is
    // drawn next would land in the wrong place or colour.
    EXPECT_EQ(GetViewPort().X1, 0);
    EXPECT_EQ(GetColor(), 7);
}

// With a scan range of 12 the torpedo at (8, 8) is seen and the one at (30, 0) is not. The mine at
// (-8, 0) is well within range, so its absence is down to its kind and not to distance.
TEST_F(GalaxyMapTest, GridTorpedoesAndHolesFollowTheViewer) {
    Game.Players[1].MapGrid = true;
    PutShip(1, 1, "SS", 0, 0); // scan range 12
    Game.Players[2].Ordnance[1] = OrdnanceRecord{.LocX = 8, .LocY = 8, .Kind = OrdnanceTorpedo};
    Game.Players[2].Ordnance[2] = OrdnanceRecord{.LocX = 30, .LocY = 0, .Kind = OrdnanceTorpedo};
    Game.Players[2].Ordnance[3] = OrdnanceRecord{.LocX = -8, .LocY = 0, .Kind = OrdnanceMine};
    Game.Holes[1] = HoleRecord{.LocX = 5, .LocY = -5}; // in scan range
    // The line between two holes depends on this flag alone, not on both ends having been seen:
    // hole 2 lies out of range and stays undiscovered.
    Game.Holes[1].LinkKnown = true;
    Game.Holes[2] = HoleRecord{.LocX = 40, .LocY = -5}; // its partner, not yet seen
    DrawGalaxyMap();

    EXPECT_EQ(Pixel(5, 5), 8); // grid dots one pixel up and left of each point
    // The dots are three pixels apart, one for each map point, with empty pixels between them.
    EXPECT_EQ(Pixel(8, 5), 8);
    EXPECT_EQ(Pixel(6, 5), 0);
    EXPECT_EQ(Pixel(GalaxyPx(8), GalaxyPx(8)), 12); // torpedo in range: owner's colour
    EXPECT_EQ(Pixel(GalaxyPx(8) + 1, GalaxyPx(8)), 8);
    EXPECT_NE(Pixel(GalaxyPx(30), GalaxyPx(0)), 12); // out of range
    EXPECT_NE(Pixel(GalaxyPx(-8), GalaxyPx(0)), 12); // mines never on this map
    EXPECT_EQ(Pixel(GalaxyPx(5), GalaxyPx(-5)), 8);  // hole centre
    EXPECT_EQ(Pixel(GalaxyPx(5) + 1, GalaxyPx(-5)), 7);
    // Drawing the map changes the records: a hole that comes within scan range is marked as
    // discovered while it is being drawn.
    EXPECT_TRUE(Game.Holes[1].Discovered);
    EXPECT_FALSE(Game.Holes[2].Discovered);
    // Both holes have LocY -5, so the line is horizontal and x = 20 is a point on it well away
    // from either end.
    EXPECT_EQ(Pixel(GalaxyPx(20), GalaxyPx(-5)), 1); // the worm-hole line to the partner
    EXPECT_NE(Pixel(GalaxyPx(40), GalaxyPx(-5)), 8); // the partner itself stays hidden
}

// The holes are discovered by the drawing itself, with no ship near them, so one call must be
// enough.
TEST_F(GalaxyMapTest, SeeAllDiscoversEveryHoleOnTheFirstDrawing) {
    Game.Settings.SeeAll = true;
    DrawGalaxyMap();
    for (int h = 1; h <= MaxHoles; ++h) {
        EXPECT_TRUE(Game.Holes[h].Discovered) << h;
    }
}

TEST_F(GalaxyMapTest, HighlightUsesTheCycledColourAtTheTurnScreensOffset) {
    PutShip(1, 7, "", -3, 4);
    // The last argument asks for the highlight. The centre and the pixel below it then share
    // colour 6, where an ordinary ship shows two different colours.
    DrawShipMark(MapView{}, 1, 7, true);
    EXPECT_EQ(Pixel(GalaxyPx(-3), GalaxyPx(4)), 6);
    EXPECT_EQ(Pixel(GalaxyPx(-3), GalaxyPx(4) + 1), 6);
}

using ZoomMapTest = MapTest;

TEST_F(ZoomMapTest, GreyStripsDustAndClipping) {
    // The screen is filled first so that anything the map fails to clear, and anything it draws
    // outside its area, shows up as a difference.
    DrawPattern();
    const std::vector<std::uint8_t> pattern = Frame();
    DrawZoomMap(0, 0);
    // The window covers pixels 5 to 354, that is 25 cells of 14 pixels. Along its right and lower
    // sides run grey strips 10 pixels wide and 360 long, meeting in the corner.
    EXPECT_EQ(CountColour(355, 5, 364, 364, 7), 10 * 360);
    EXPECT_EQ(CountColour(5, 355, 364, 364, 7), 10 * 360);
    // Dust of 8, 7, 15, 1 and 9 only; the pattern is gone everywhere else.
    int dust = 0;
    for (int y = 5; y <= 354; ++y) {
        for (int x = 5; x <= 354; ++x) {
            const int c = Pixel(x, y);
            EXPECT_TRUE(c == 0 || c == 8 || c == 7 || c == 15 || c == 1 || c == 9) << x << "," << y;
            dust += c != 0 ? 1 : 0;
        }
    }
    // The count has a range and not one value because it counts pixels: two specks on the same
    // spot count once.
    EXPECT_GT(dust, 80);
    EXPECT_LE(dust, 100);
    // Outside the map the pattern stays.
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (x < 5 || y < 5 || x > 364 || y > 364) {
                // The frame holds one byte per pixel, row after row, 640 to a row. ASSERT stops at
                // the first wrong pixel, where EXPECT could report many thousands.
                ASSERT_EQ(Pixel(x, y), pattern[static_cast<std::size_t>(y) * 640 + x])
                    << x << "," << y;
            }
        }
    }
    EXPECT_EQ(GetViewPort().X2, 639);
    EXPECT_EQ(GetColor(), 7);
}

struct ZoomCase {
    const char* Name;
    std::function<void()> Change; // made after the first drawing
    // Where the change shows (screen pixels), or empty when nothing may change.
    bool Shows;
    // The limits are inclusive, and they are an outer bound: the change must stay inside them but
    // need not fill them. Cases that show nothing leave all four at 0.
    int X1, Y1, X2, Y2;
};

void PrintTo(const ZoomCase& c, std::ostream* os) {
    *os << c.Name;
}

class ZoomLayerTest : public MapTest, public ::testing::WithParamInterface<ZoomCase> {};

// The view is centred on (0, 0); player 1 scans from (0, 0) with range 8.
TEST_P(ZoomLayerTest, DrawsExactlyWhereTheCaseSays) {
    // The scanning ship is placed before the first drawing, so it is in both pictures and does not
    // count as a change. The dust has to fall on the same pixels both times, otherwise it would
    // widen the box in every case.
    PutShip(1, 1, "S", 0, 0);
    const ZoomCase& c = GetParam();
    const Box box = ChangedBy([] { DrawZoomMap(0, 0); }, c.Change);
    // An empty box is the whole check for hidden things: not one pixel may give away a cloaked or
    // stealthy ship or something out of range.
    if (!c.Shows) {
        EXPECT_TRUE(box.Empty()) << box.X1 << "," << box.Y1 << " " << box.X2 << "," << box.Y2;
        return;
    }
    ASSERT_FALSE(box.Empty());
    EXPECT_GE(box.X1, c.X1);
    EXPECT_GE(box.Y1, c.Y1);
    EXPECT_LE(box.X2, c.X2);
    EXPECT_LE(box.Y2, c.Y2);
}

// The left or upper edge of cells 3 and -5 when the view is centred on 0. With 14-pixel cells
// starting at pixel 5 for cell -12, that is 215 and 103. A zone reaches four cells each way, hence
// the limits of -56 (4 x 14) and +70 (5 x 14) in the cases below.
const int C3 = CellPx(3, 0);
const int Cm5 = CellPx(-5, 0);

INSTANTIATE_TEST_SUITE_P(
    Layers, ZoomLayerTest,
    ::testing::Values(
        ZoomCase{"StarPictureAtItsCell", [] { PutStar(1, 3, -5); }, true, C3 - 1 - 56, Cm5 - 1 - 56,
                 C3 + 70, Cm5 + 70}, // the picture and its zone
        ZoomCase{"ShipOfSizeClassFiveHangsInItsCell", [] { PutShip(1, 2, "LLLLLLLLL", 3, -5); },
                 true, C3 - 1, Cm5 + 6, C3 + 14, Cm5 + 13},
        ZoomCase{"OwnStarBaseAndItsZone", [] { PutStarBase(1, 2, 3, -5); }, true, C3 - 56, Cm5 - 56,
                 C3 + 70, Cm5 + 70},
        ZoomCase{"MineOfAnyPlayerIsShown",
                 [] {
                     // The mine is a small mark in the middle of the cell: three pixels each way,
                     // from 6 to 8 within the 14.
                     Game.Players[2].Ordnance[5] =
                         OrdnanceRecord{.LocX = 3, .LocY = -5, .Kind = OrdnanceMine};
                 },
                 true, C3 + 6, Cm5 + 6, C3 + 8, Cm5 + 8},
        ZoomCase{"TorpedoInScanRange",
                 [] {
                     // A torpedo is larger than a mine, five pixels each way, from 5 to 9 within
                     // the cell.
                     Game.Players[2].Ordnance[5] =
                         OrdnanceRecord{.LocX = 3, .LocY = -5, .Kind = OrdnanceTorpedo};
                 },
                 true, C3 + 5, Cm5 + 5, C3 + 9, Cm5 + 9},
        ZoomCase{"TorpedoOutOfScanRange",
                 [] {
                     // Point 11 is still inside the window, which reaches to 12, but beyond the
                     // scan range of 8. It is the scan that hides the torpedo here, not the
                     // clipping at the window's edge.
                     Game.Players[2].Ordnance[5] =
                         OrdnanceRecord{.LocX = 11, .LocY = -5, .Kind = OrdnanceTorpedo};
                 },
                 false, 0, 0, 0, 0},
        ZoomCase{"CloakedEnemyNextToUs", [] { PutShip(2, 9, "XL", 1, 1).Cloaked = true; }, false, 0,
                 0, 0, 0},
        ZoomCase{"StealthyEnemyInScanRange", [] { PutShip(2, 9, "IL", 6, 0); }, false, 0, 0, 0, 0},
        ZoomCase{"EnemyStarBaseInScanRange", [] { PutStarBase(2, 9, 6, 0); }, true,
                 CellPx(6, 0) - 56, CellPx(0, 0) - 56, 354, CellPx(0, 0) + 70},
        ZoomCase{"StarBeyondTheWindowDrawsOnlyItsZone", [] { PutStar(1, 16, 0); }, true,
                 CellPx(16, 0) - 56, CellPx(0, 0) - 56, 354, CellPx(0, 0) + 70},
        ZoomCase{"HoleInScanRange", [] { Game.Holes[9] = HoleRecord{.LocX = 3, .LocY = -5}; }, true,
                 C3 + 2, Cm5 + 2, C3 + 12, Cm5 + 12},
        ZoomCase{"HoleOutOfScanRange", [] { Game.Holes[9] = HoleRecord{.LocX = 11, .LocY = -5}; },
                 false, 0, 0, 0, 0},
        ZoomCase{"FlotillaLine",
                 [] {
                     // The leader stands at (-4, 0) and the follower four cells below it. Both
                     // carry the same Flotilla number, which ties them together, and the limits
                     // enclose the two ships and the column between them.
                     PutShip(1, 5, "L", -4, 0).FlotillaLeader = true;
                     Game.Players[1].Ships[5].Flotilla = 2;
                     PutShip(1, 6, "L", -4, 4).Flotilla = 2;
                 },
                 true, CellPx(-4, 0) - 1, CellPx(0, 0), CellPx(-4, 0) + 15, CellPx(4, 0) + 14}),
    [](const ::testing::TestParamInfo<ZoomCase>& i) { return std::string(i.param.Name); });

// The galaxy map discovers every hole under SeeAll, but the zoomed map only those it could show.
// Hole 4 at (10, 10) is within the 12 points on either side of the centre, so it alone may be
// marked.
TEST_F(ZoomMapTest, OnlyTheHolesInsideTheWindowAreTestedUnderSeeAll) {
    Game.Settings.SeeAll = true;
    Game.Holes[4] = HoleRecord{.LocX = 10, .LocY = 10};
    DrawZoomMap(0, 0);
    for (int h = 1; h <= MaxHoles; ++h) {
        EXPECT_EQ(static_cast<bool>(Game.Holes[h].Discovered), h == 4) << h;
    }
}

TEST_F(ZoomMapTest, GridLinesAndZonesInTheDarkPlayerColour) {
    Game.Players[1].ZoomGrid = true;
    PutStarBase(1, 1, 0, 0);
    DrawZoomMap(0, 0);
    // Dotted: every other pixel of each cell edge, from the first.
    EXPECT_GE(CountColour(19, 5, 19, 354, 8), 170);
    EXPECT_EQ(Pixel(19, 5), 8);
    // The base zone: the outline of the 9 x 9 cells about the base.
    const int sx = CellPx(0, 0);
    // The base's cell starts at 173, so the outline is looked for at 117, the first pixel of the
    // fourth cell to the left, and at 243, the first pixel past the fourth cell to the right.
    EXPECT_EQ(Pixel(sx - 56, sx + 3), DarkPlayerColour(1));
    EXPECT_EQ(Pixel(sx + 70, sx + 3), DarkPlayerColour(1));
}

// ---- the selected ship's markers ----

struct Area {
    // Screen pixels, with both corners included.
    int X1, Y1, X2, Y2;
};

struct MarkerCase {
    const char* Name;
    int Zoomed;
    std::function<void(ShipRecord&)> Arrange;
    // The two lists ask for different things: each marked area needs at least one changed pixel,
    // as a marker does not fill its square, while a kept area may not have any.
    std::vector<Area> Marked; // each gets some pixel changed
    std::vector<Area> Kept;   // no pixel changed there
};

void PrintTo(const MarkerCase& c, std::ostream* os) {
    *os << c.Name;
}

// A 20-pixel marker's area about a map point, as the two views place it.
Area GalaxyMarker(int x, int y) {
    // Three pixels per map point, counted from point -59 at the left and upper edge. For (4, -3)
    // this gives x from 185 to 204 and y from 164 to 183, a square of 20 by 20.
    return {3 * (x + 59) - 4, 3 * (y + 59) - 4, 3 * (x + 59) + 15, 3 * (y + 59) + 15};
}
Area ZoomMarker(int x, int y) {
    // The same square for 14-pixel cells, counted from cell -12. For (4, -3) it gives x from 226
    // to 245 and y from 128 to 147. The marker is wider than its cell and reaches three pixels
    // into the neighbours on each side.
    return {14 * (x + 12) + 2, 14 * (y + 12) + 2, 14 * (x + 12) + 21, 14 * (y + 12) + 21};
}

class MarkerTest : public MapTest, public ::testing::WithParamInterface<MarkerCase> {
  protected:
    // Nothing is clipped here, so the area must lie wholly on the 640-pixel-wide screen. That is
    // why the crossed box at the edge is checked by a single pixel and not by GalaxyMarker().
    static int Changed(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                       const Area& r) {
        int n = 0;
        for (int y = r.Y1; y <= r.Y2; ++y) {
            for (int x = r.X1; x <= r.X2; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * 640 + x;
                n += a[i] != b[i] ? 1 : 0;
            }
        }
        return n;
    }
};

// Player 1's ship 2 at (0, 0) with a cargo pod, a torpedo pod and a mine
// layer, heading for (4, -3); the views are centred on (0, 0).
TEST_P(MarkerTest, DrawnTwiceTheMapIsByteForByteAsBefore) {
    const MarkerCase& c = GetParam();
    ShipRecord& ship = PutShip(1, 2, "COW", 0, 0);
    ship.DestX = 4;
    ship.DestY = -3;
    // The case comes after the default destination so that it can replace it, and before the map
    // is drawn, because some cases change what the map itself shows.
    c.Arrange(ship);
    if (c.Zoomed != 0) {
        DrawZoomMap(0, 0);
    } else {
        DrawGalaxyMap();
    }
    const std::vector<std::uint8_t> map = Frame();
    ToggleShipMarkers(MapView{.Zoomed = c.Zoomed != 0}, 1, 2);
    const std::vector<std::uint8_t> marked = Frame();
    // Without this check a function that drew nothing at all would pass the final comparison.
    EXPECT_NE(marked, map);
    for (const Area& r : c.Marked) {
        EXPECT_GT(Changed(map, marked, r), 0) << r.X1 << "," << r.Y1;
    }
    for (const Area& r : c.Kept) {
        EXPECT_EQ(Changed(map, marked, r), 0) << r.X1 << "," << r.Y1;
    }
    // XOR undoes itself only if the same pixels are hit again, so both calls need the same view
    // and an unchanged ship. Code that moves a ship or its goals must take the markers off first
    // and put them back afterwards.
    ToggleShipMarkers(MapView{.Zoomed = c.Zoomed != 0}, 1, 2);
    EXPECT_EQ(Frame(), map);
}

INSTANTIATE_TEST_SUITE_P(
    Markers, MarkerTest,
    ::testing::Values(MarkerCase{"GalaxyDestinationAndTorpedo",
                                 0,
                                 [](ShipRecord& s) {
                                     s.TargetX = 20;
                                     s.TargetY = 20;
                                 },
                                 {GalaxyMarker(4, -3), GalaxyMarker(20, 20)},
                                 {}},
                      MarkerCase{"GalaxyAutoMineStarAndBase",
                                 0,
                                 [](ShipRecord& s) {
                                     // While mining automatically the ship has two marked goals:
                                     // its destination and the base given by MineBaseX and
                                     // MineBaseY.
                                     s.AutoMine = true;
                                     s.MineBaseX = -30;
                                     s.MineBaseY = 10;
                                 },
                                 {GalaxyMarker(4, -3), GalaxyMarker(-30, 10)},
                                 {}},
                      MarkerCase{"GalaxyAutoMineAnyStarAnyBaseOnlyTheTorpedoTarget",
                                 0,
                                 [](ShipRecord& s) {
                                     // With any star and any base allowed there is no fixed goal
                                     // to mark. The coordinates are still filled in, so it must be
                                     // the flags that suppress the markers, while the torpedo
                                     // target keeps its own.
                                     s.AutoMine = true;
                                     s.AnyStar = true;
                                     s.AnyBase = true;
                                     s.MineBaseX = -30;
                                     s.MineBaseY = 10;
                                     s.TargetX = 20;
                                     s.TargetY = 20;
                                 },
                                 {GalaxyMarker(20, 20)},
                                 {GalaxyMarker(4, -3), GalaxyMarker(-30, 10)}},
                      // A point at -59 puts the corner off the screen: the crossed box,
                      // whose right side x + 20 lies on the map.
                      MarkerCase{"GalaxyCrossedBoxAtTheEdge",
                                 0,
                                 [](ShipRecord& s) {
                                     // The corner would be at 3 x 0 - 4 = -4, left of the screen.
                                     // The right side is then at -4 + 20 = 16, and the row checked
                                     // is 3 x 59 - 4 + 10 = 183, halfway down the box.
                                     s.DestX = -59;
                                     s.DestY = 0;
                                 },
                                 {{16, 3 * 59 - 4 + 10, 16, 3 * 59 - 4 + 10}},
                                 {}},
                      MarkerCase{"ZoomedRingDestinationAndFarTorpedoTarget",
                                 1,
                                 [](ShipRecord& s) {
                                     // The target is at -40 and the window ends at -12, so there
                                     // is no place for its marker and none is listed. The ring and
                                     // the destination must appear all the same.
                                     s.TargetX = -40;
                                     s.TargetY = 0;
                                 },
                                 {ZoomMarker(0, 0), ZoomMarker(4, -3)},
                                 {}},
                      MarkerCase{"ZoomedFixedStarBaseKeepsItsRingButNoDestination",
                                 1,
                                 [](ShipRecord& s) {
                                     // Both settings are needed: it is a base that may not move
                                     // which has no destination to show. The ring about the ship
                                     // itself does not depend on them.
                                     s.IsStarBase = true;
                                     Game.Settings.BasesCanMove = false;
                                 },
                                 {ZoomMarker(0, 0)},
                                 {ZoomMarker(4, -3)}}),
    [](const ::testing::TestParamInfo<MarkerCase>& i) { return std::string(i.param.Name); });

// DestX is set on purpose. A base that could move would have a marker there, so an unchanged
// picture shows that the setting is respected.
TEST_F(MapTest, AFixedStarBaseHasNoMarkersOnTheGalaxyMap) {
    Game.Settings.BasesCanMove = false;
    PutStarBase(1, 1, 0, 0).DestX = 9;
    DrawGalaxyMap();
    const std::vector<std::uint8_t> map = Frame();
    ToggleShipMarkers(MapView{}, 1, 1);
    EXPECT_EQ(Frame(), map);
}

TEST_F(MapTest, ZoomedDestinationMarkerOnlyInsideTheWindow) {
    ShipRecord& ship = PutShip(1, 1, "L", 30, 30); // ship and destination off the window
    ship.DestX = 31;
    // No map is drawn, so the screen is plain and every changed pixel belongs to a marker.
    const std::vector<std::uint8_t> map = Frame();
    ToggleShipMarkers(MapView{.Zoomed = true}, 1, 1);
    EXPECT_EQ(Frame(), map);
    // The ship itself stays at (30, 30), outside the window, so its ring is still missing and the
    // destination's marker appears alone.
    ship.DestX = 2;
    ship.DestY = 2;
    ToggleShipMarkers(MapView{.Zoomed = true}, 1, 1);
    // The 20-pixel marker centred on the destination's cell, and nothing else.
    const int corner = CellPx(2, 0) + 7 - 10;
    // The square has 20 x 20 = 400 pixels, with its corner at 198. Those no longer black are the
    // marker; the count over the whole screen then proves that nothing was drawn anywhere else.
    const int marked = 400 - CountColour(corner, corner, corner + 19, corner + 19, 0);
    EXPECT_GT(marked, 0);
    EXPECT_EQ(CountColour(0, 0, 639, 479, 0), 640 * 480 - marked);
}

// The maps of a computer game in full swing, for the README (written into
// the folder given in VARGOLEX_SCREENSHOTS; else into a scratch folder).
TEST_F(MapTest, CapturesOfBothMaps) {
    StartComputerGame(5, [](GameSettings& s) { s.NumPlayers = 3; });
    PlayOptions options;
    options.TurnLimit = 240;
    PlayGame(options);
    // The maps show what the current player can see, so player 1 is made current again whatever
    // the end of the game left there.
    Game.CurrentPlayer = 1;
    Game.Players[1].ZoomGrid = true;
    // The ship nearest to a ship it sees of another player: the front line.
    int selected = 0;
    int nearest = 1000;
    for (int s = 1; s <= MaxShips; ++s) {
        const ShipRecord& ship = Game.Players[1].Ships[s];
        // The tests on the ship stand in the loop's condition, so an empty slot or a starbase
        // skips all the other players at once.
        for (int p = 2; p <= Game.PlayersInGame && ship.InUse && !ship.IsStarBase; ++p) {
            for (int k = 1; k <= MaxShips; ++k) {
                const ShipRecord& other = Game.Players[p].Ships[k];
                // The distance is the larger of the two axis differences. As only a strictly
                // smaller one replaces the best so far, the first of several equally near ships is
                // kept.
                const int d =
                    std::max(std::abs(other.LocX - ship.LocX), std::abs(other.LocY - ship.LocY));
                if (other.InUse && d < nearest && ShipVisible(1, p, k)) {
                    nearest = d;
                    selected = s;
                }
            }
        }
    }
    // The test has to stop here if there was no contact, since slot 0 would otherwise be used as
    // the ship to show.
    ASSERT_GT(selected, 0);
    const ShipRecord& ship = Game.Players[1].Ships[selected];

    ScratchDir dir;
    const char* folder = std::getenv("VARGOLEX_SCREENSHOTS");
    const std::filesystem::path out =
        folder != nullptr ? std::filesystem::path(folder) : dir.Path();
    std::string error;
    // Each map covers only part of the screen, so it is cleared before both captures to keep the
    // rest of the picture blank.
    ClearDevice();
    DrawGalaxyMap();
    ToggleShipMarkers(MapView{}, 1, selected);
    ASSERT_TRUE(machine.SaveScreenPng(out / "galaxy-map.png", error)) << error;
    ClearDevice();
    DrawZoomMap(ship.LocX, ship.LocY);
    // The markers are placed from the view's centre, so it must be the same point the map was just
    // drawn about.
    ToggleShipMarkers(MapView{.Zoomed = true, .CentreX = ship.LocX, .CentreY = ship.LocY}, 1,
                      selected);
    ASSERT_TRUE(machine.SaveScreenPng(out / "zoom-map.png", error)) << error;
    // A modest size is enough to rule out an empty or broken picture without tying the test to
    // exact pixels.
    EXPECT_GT(std::filesystem::file_size(out / "zoom-map.png"), 1000u);
}

} // namespace
