// Clicks on the map: pixels to map points at the edges, the three
// navigation modes, the precedence of a right click, and the zoom box.
#include "screens/turnscreen/mapclicks.h"

#include "screens/turnscreen/starmap.h"
#include "turnscreen_fixture.h"

#include <functional>
#include <ostream>
#include <string>

namespace {

struct PixelCase {
    bool Zoomed = false;
    int Pixel = 0;
    int Centre = 0;
    int Map = 0;
};

class ScreenToMapTest : public ::testing::TestWithParam<PixelCase> {};

// Turns a pixel into a map point and, for a shown point from -59 to 59, asks the view where it
// draws that point and turns that pixel back. The round trip need not return the pixel of the
// case, only the same point: pixels 182 and 184 both give 0.
TEST_P(ScreenToMapTest, GivesTheMapPointOfThePixel) {
    const PixelCase& c = GetParam();
    const MapView view{.Zoomed = c.Zoomed, .CentreX = c.Centre, .CentreY = c.Centre};
    const MapPoint point = view.ScreenToMap(c.Pixel, c.Pixel);
    EXPECT_EQ(point.X, c.Map);
    EXPECT_EQ(point.Y, c.Map);
    // Where the view draws a point, the pixel gives it back.
    if (view.Shows(c.Map, c.Map) && c.Map >= -59 && c.Map <= 59) {
        EXPECT_EQ(view.ScreenToMap(view.PixelX(c.Map), view.PixelY(c.Map)).X, c.Map);
    }
}

// From pixel 8 on, a galaxy point is 3 pixels wide: 8 gives -58, and (182 - 8) / 3 = 58 points
// further on is 0. Point -59 is wider, from 3 to 7. The zoomed view has 25 cells of 14 pixels from
// pixel 5, twelve on each side of the centre: about 10 they run from -2 to 22, and 5 + 25 * 14 =
// 355 is the first pixel beyond them.
INSTANTIATE_TEST_SUITE_P(Edges, ScreenToMapTest,
                         ::testing::Values(
                             // Galaxy: left of the map, the first and last points, beyond.
                             PixelCase{.Pixel = 0, .Map = -60}, PixelCase{.Pixel = 2, .Map = -60},
                             PixelCase{.Pixel = 3, .Map = -59}, PixelCase{.Pixel = 7, .Map = -59},
                             PixelCase{.Pixel = 8, .Map = -58}, PixelCase{.Pixel = 182, .Map = 0},
                             PixelCase{.Pixel = 184, .Map = 0}, PixelCase{.Pixel = 362, .Map = 60},
                             PixelCase{.Pixel = 364, .Map = 60}, PixelCase{.Pixel = 365, .Map = 61},
                             // Zoomed about 10: the first cell, its last pixel, the strips.
                             PixelCase{.Zoomed = true, .Pixel = 5, .Centre = 10, .Map = -2},
                             PixelCase{.Zoomed = true, .Pixel = 18, .Centre = 10, .Map = -2},
                             PixelCase{.Zoomed = true, .Pixel = 19, .Centre = 10, .Map = -1},
                             PixelCase{.Zoomed = true, .Pixel = 354, .Centre = 10, .Map = 22},
                             PixelCase{.Zoomed = true, .Pixel = 355, .Centre = 10, .Map = 23},
                             PixelCase{.Zoomed = true, .Pixel = 364, .Centre = 10, .Map = 23}));

// ---- left clicks ----

// A point of the ship: destination, delivery base, torpedo target.
struct Point {
    int X = 0;
    int Y = 0;
};

struct PointCase {
    const char* Name = "";
    int Mode = 0;
    bool AutoMine = false;
    bool Zoomed = false;
    Point Click; // the pixel clicked
    // The ship's points afterwards.
    Point Dest{1, 1};
    // The defaults repeat the start values the test gives the ship, so a case that names no point
    // expects nothing to be stored. All three differ, so a point written to the wrong field shows
    // too.
    Point Base{2, 2};
    Point Target{3, 3};
};

// GoogleTest finds this through the namespace of the argument and prints the name on a failure
// instead of the bytes of the struct.
void PrintTo(const PointCase& c, std::ostream* os) {
    *os << c.Name;
}

// MapTest is already a fixture, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second ::testing::Test base.
class SetMapPointTest : public MapTest, public ::testing::WithParamInterface<PointCase> {};

// Player 1's ship 2 at (0, 0) starts with Dest (1, 1), MineBase (2, 2) and
// Target (3, 3); a star stands at (20, 20), player 1's base at (-30, 5) and
// player 2's base at (30, 5).
TEST_P(SetMapPointTest, StoresThePointTheModeAccepts) {
    const PointCase& c = GetParam();
    PutStar(1, 20, 20);
    PutStarBase(1, 1, -30, 5);
    PutStarBase(2, 1, 30, 5);
    // SetMapPoint is given only the player and slot numbers, so the test sees what it stored
    // through this reference to the record.
    ShipRecord& ship = PutShip(1, 2, "C", 0, 0);
    ship.AutoMine = c.AutoMine;
    ship.DestX = ship.DestY = 1;
    ship.MineBaseX = ship.MineBaseY = 2;
    ship.TargetX = ship.TargetY = 3;
    SetMapPoint(MapView{.Zoomed = c.Zoomed}, c.Click.X, c.Click.Y, 1, 2, c.Mode);
    EXPECT_EQ(ship.DestX, c.Dest.X);
    EXPECT_EQ(ship.DestY, c.Dest.Y);
    EXPECT_EQ(ship.MineBaseX, c.Base.X);
    EXPECT_EQ(ship.MineBaseY, c.Base.Y);
    EXPECT_EQ(ship.TargetX, c.Target.X);
    EXPECT_EQ(ship.TargetY, c.Target.Y);
}

const int G = GalaxyPx(0); // the galaxy pixel of coordinate 0

// The click itself is stored, not the star or base near it: (21, 20) beside the star at (20, 20).
// Pixels 2 and 362 are points -60 and 60, which are refused, while -59 is still accepted. A point
// is 3 pixels, so G + 30 is 10 and G - 15 is -5. CellPx(-4, 0) + 13 is the last pixel of a 14
// pixel cell and must still give -4.
INSTANTIATE_TEST_SUITE_P(
    Modes, SetMapPointTest,
    ::testing::Values(
        PointCase{.Name = "NormalAnyPointWithoutAutoMine",
                  .Mode = 0,
                  .Click = {G + 30, G - 15},
                  .Dest = {10, -5}},
        PointCase{.Name = "NormalAutoMineIgnoresEmptySpace",
                  .Mode = 0,
                  .AutoMine = true,
                  .Click = {G + 30, G - 15}},
        PointCase{.Name = "NormalAutoMineBesideAStarStoresTheClick",
                  .Mode = 0,
                  .AutoMine = true,
                  .Click = {GalaxyPx(21), GalaxyPx(20)},
                  .Dest = {21, 20}},
        PointCase{
            .Name = "NormalFirstPointOfTheMap", .Mode = 0, .Click = {6, 6}, .Dest = {-59, -59}},
        PointCase{.Name = "NormalLeftOfTheMapIsRefused", .Mode = 0, .Click = {2, G}},
        PointCase{.Name = "NormalRightEdgeIsRefused", .Mode = 0, .Click = {362, G}},
        PointCase{.Name = "NormalInTheZoomedView",
                  .Mode = 0,
                  .Zoomed = true,
                  .Click = {CellPx(-4, 0) + 13, CellPx(7, 0)},
                  .Dest = {-4, 7}},
        PointCase{.Name = "BaseSelectBesideOwnBase",
                  .Mode = 1,
                  .AutoMine = true,
                  .Click = {GalaxyPx(-29), GalaxyPx(5)},
                  .Base = {-29, 5}},
        PointCase{.Name = "BaseSelectOnEmptySpaceChangesNothing",
                  .Mode = 1,
                  .AutoMine = true,
                  .Click = {G + 30, G}},
        PointCase{.Name = "BaseSelectOnAnotherPlayersBase",
                  .Mode = 1,
                  .AutoMine = true,
                  .Click = {GalaxyPx(30), GalaxyPx(5)}},
        PointCase{.Name = "TargetAnywhere",
                  .Mode = 2,
                  .AutoMine = true,
                  .Click = {G + 33, G - 60},
                  .Target = {11, -20}},
        PointCase{.Name = "TargetOnTheShipItself",
                  .Mode = 2,
                  .Zoomed = true,
                  .Click = {CellPx(0, 0), CellPx(0, 0)},
                  .Target = {0, 0}},
        PointCase{.Name = "NoFourthModeChangesNothing", .Mode = 3, .Click = {G + 30, G}}),
    [](const ::testing::TestParamInfo<PointCase>& i) { return std::string(i.param.Name); });

// ---- right clicks ----

struct InspectCase {
    const char* Name;
    std::function<void()> Arrange; // around the clicked point (0, 0)
    int Selected;                  // player 1's slot afterwards (starts at 1)
    // One number can stand for both kinds because the cases keep them apart: the star is 7,
    // foreign ships and bases have slots from 30.
    int Shown;                     // ForeignShipAt: ship slot, star number or 0
    bool Beeps;
};

void PrintTo(const InspectCase& c, std::ostream* os) {
    *os << c.Name;
}

class InspectTest : public MapTest, public ::testing::WithParamInterface<InspectCase> {};

// Player 1's selected ship 1 stands far away at (40, 40); star 7 is used
// near the point, player 2's ships are in slots 30 and up.
TEST_P(InspectTest, FollowsTheOrderOwnShipStarOtherShipBeep) {
    const InspectCase& c = GetParam();
    PutShip(1, 1, "SS", 40, 40);
    PutShip(1, 99, "SSS", -10, 10); // scans the point from afar
    c.Arrange();
    // A real popup waits for a key or click: one is ready for each.
    machine.Key(' ');
    const int px = GalaxyPx(0);
    // ForeignShipAt does not report player 1's own ships: where ship 5 and enemy 30 share the
    // point it gives 30, while InspectMapPoint below selects 5.
    const int shown = ForeignShipAt(MapView{}, px, px, 1);
    EXPECT_EQ(shown, c.Shown);

    // Only the tones of InspectMapPoint are to count, so earlier ones are dropped.
    machine.ClearToneLog();
    machine.Key(' ');
    int slot = 1;
    InspectMapPoint(MapView{}, px, px, 1, slot);
    EXPECT_EQ(slot, c.Selected);
    bool beeped = false;
    for (const ToneRecord& t : machine.ToneLog()) {
        beeped = beeped || t.Hz == 1000;
    }
    EXPECT_EQ(beeped, c.Beeps);
}

// Together the cases fix the order: own ship on the point, foreign ship on it, star beside it,
// foreign ship beside it, own ship beside it, beep. Diagonal neighbours such as (1, 1) count as
// beside.
INSTANTIATE_TEST_SUITE_P(
    Precedence, InspectTest,
    ::testing::Values(
        InspectCase{"OwnShipOnThePointBeatsAnEnemyThere",
                    [] {
                        PutShip(1, 5, "L", 0, 0);
                        PutShip(2, 30, "L", 0, 0);
                    },
                    5, 30, false},
        InspectCase{"EnemyOnThePointBeatsAStarBeside",
                    [] {
                        PutShip(2, 30, "L", 0, 0);
                        PutStar(7, 1, 0);
                    },
                    1, 30, false},
        InspectCase{"StarBesideBeatsAnEnemyBeside",
                    [] {
                        PutShip(2, 31, "L", 0, 1);
                        PutStar(7, 1, 0);
                    },
                    1, 7, false},
        InspectCase{"EnemyBesideBeatsOwnShipBeside",
                    [] {
                        PutShip(2, 31, "L", -1, -1);
                        PutShip(1, 5, "L", 1, 1);
                    },
                    1, 31, false},
        InspectCase{"OwnShipBesideIsSelected", [] { PutShip(1, 5, "L", 1, -1); }, 5, 0, false},
        InspectCase{"StarBaseCountsAsAShip", [] { PutStarBase(2, 40, 0, 0); }, 1, 40, false},
        InspectCase{"CloakedEnemyBesideAStarShowsTheStar",
                    [] {
                        // The cloak hides the enemy although ship 99 scans the point, so the
                        // search goes on to the star.
                        PutShip(2, 30, "XL", 0, 0).Cloaked = true;
                        PutStar(7, 1, 1);
                    },
                    1, 7, false},
        InspectCase{"CloakedEnemyOnEmptySpaceBeeps",
                    [] { PutShip(2, 30, "XL", 0, 0).Cloaked = true; }, 1, 0, true},
        InspectCase{"NothingThereBeeps", [] {}, 1, 0, true}),
    [](const ::testing::TestParamInfo<InspectCase>& i) { return std::string(i.param.Name); });

// ---- the zoom box ----

using PickZoomTest = MapTest;

TEST_F(PickZoomTest, TheBoxFollowsTheMouseAndLeavesNoTrace) {
    DrawGalaxyMap();
    const std::vector<std::uint8_t> map = Frame();
    // 10000 is no map coordinate, so a result that was never written cannot pass for one.
    int x = 10000;
    int y = 10000;
    machine.MouseMove(100, 250).Wait(200).MouseMove(0, 0).Wait(200).Click(0, 0);
    PickZoomCentre(x, y);
    // A mouse position p gives (p - 41) / 3 - 47. The lower limit of 41 gives -47, and twelve
    // cells before that is -59, the first point a click may store.
    EXPECT_EQ(x, -47); // the mouse was held at (41, 41)
    EXPECT_EQ(y, -47);
    EXPECT_EQ(Frame(), map);
    // If XOR mode stayed on, later drawing would mix with the screen instead of covering it.
    EXPECT_EQ(GetWriteMode(), WriteMode::Copy);
    EXPECT_TRUE(machine.MouseCursorVisible());

    machine.MouseMove(600, 600).Wait(200).Key(KeyEnter);
    PickZoomCentre(x, y);
    // The far side is limited too: 49 needs a p from 329 to 331, not 600.
    EXPECT_EQ(x, 49);
    EXPECT_EQ(y, 49);

    machine.MouseMove(150, 200).Wait(200).Key(KeyEnter);
    PickZoomCentre(x, y);
    // The division drops the remainder: 109 / 3 = 36 gives -11, and 159 / 3 = 53 in the next line
    // gives 6.
    EXPECT_EQ(x, (150 - 41) / 3 - 47);
    EXPECT_EQ(y, (200 - 41) / 3 - 47);
    EXPECT_EQ(Frame(), map);
}

TEST_F(PickZoomTest, EscLeavesBothUnchangedAndOtherKeysAreIgnored) {
    int x = 10000;
    int y = 10000;
    machine.MouseMove(100, 100).Wait(100).Keys("Q1").Wait(100).Key(KeyEscape);
    PickZoomCentre(x, y);
    EXPECT_EQ(x, 10000);
    EXPECT_EQ(y, 10000);
    // An empty script shows that Q, 1 and Escape were all read; had Q or 1 ended the wait, keys
    // would be left over.
    EXPECT_EQ(machine.ScriptLeft(), 0u);
}

TEST_F(PickZoomTest, TheBoxIsA72PixelSquareInXorAboutTheMouse) {
    int x = 0;
    int y = 0;
    // No key and no click: the wait runs out of script with the box shown.
    machine.SetIdleLimit(2000);
    machine.MouseMove(200, 150);
    EXPECT_THROW(PickZoomCentre(x, y), ScriptExhausted);
    // No map is drawn in this test: XOR over black leaves colour 14 as it is, so the box can be
    // read directly. It runs from 36 pixels before the mouse to 35 after it.
    EXPECT_EQ(Pixel(200 - 36, 150 - 36), 14);
    EXPECT_EQ(Pixel(200 + 35, 150 + 35), 14);
    EXPECT_EQ(Pixel(200 + 36, 150), 0);
    // The outline of a 72 pixel square with each corner counted once: 72 + 72 + 70 + 70 = 284. A
    // corner drawn twice in XOR would erase itself and be missing here.
    EXPECT_EQ(CountColour(0, 0, 639, 479, 14), 4 * 71);
    // Ends in copy mode however the exception left PickZoomCentre, so that nothing drawn
    // afterwards is XORed.
    SetWriteMode(WriteMode::Copy);
}

} // namespace
