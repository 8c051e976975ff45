// The command panel on the headless machine: the button table of both
// layouts, the frame and separators, the texts of the player summary and of
// the information column for a ship and for a design, the side view, the
// base scene, the mode line, and the popups that leave the screen and the
// button table as they found them. Also the PNG captures of both layouts for
// the README.
#include "platform/keyboard.h"
#include "rules/core/random.h"
#include "rules/core/text.h"
#include "rules/galaxy/generation.h"
#include "rules/ships/classes.h"
#include "rules/ships/fleet.h"
#include "rules/ships/stats.h"
#include "screens/assets/assets.h"
#include "screens/toolkit/dialogs.h"
#include "screens/toolkit/sideview.h"
#include "screens/turnscreen/panel.h"
#include "screens/turnscreen/turnscreen_fixture.h"
#include "support/fleet.h"
#include "support/screen_fixture.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

class PanelTest : public ScreenTest {
  protected:
    // Runs once for the whole suite, not before each test, so the images are loaded a single time
    // and then shared.
    static void SetUpTestSuite() { LoadBuildImages(); }
    void SetUp() override {
        // The base set-up comes first, so that the game values set below are the ones the tests
        // start from.
        ScreenTest::SetUp();
        Game.CurrentPlayer = 1;
        Game.TurnNumber = 17;
        Game.Players[1].CorpName = "Orion Freight";
        Game.Players[1].Money = 12345;
        PutStarBase(1, 1, -40, 30).Name = "StarBase #1";
        PutStarBase(1, 2, 40, -30).Name = "StarBase #2";
    }

    // Whether the rows y..y+7 from x to xEnd show exactly the text, in the
    // colour, over the background: each glyph pixel where the font has it,
    // the background everywhere else.
    ::testing::AssertionResult ShowsText(int x, int y, std::string_view text, int colour, int xEnd,
                                         int background = 0) const {
        for (int row = 0; row < 8; ++row) {
            for (int px = x; px <= xEnd; ++px) {
                // The 8 pixel wide character cell that px falls in. Past the end of the text the
                // background is expected up to xEnd, so the remains of a longer text drawn earlier
                // make the check fail.
                const int at = (px - x) / 8;
                int expected = background;
                if (px >= x && at < static_cast<int>(text.size())) {
                    // One byte holds one row of the glyph. The character goes through unsigned
                    // char because a plain char may be negative above 127 and would then be a
                    // wrong glyph number.
                    const std::uint8_t bits = FontGlyph(
                        static_cast<unsigned char>(text[static_cast<std::size_t>(at)]))[row];
                    // Bit 0x80 is the leftmost pixel. A px 10 to the right of x is in cell 1 at
                    // pixel 2, so its mask is 0x80 >> 2 = 0x20.
                    if (bits & (0x80 >> ((px - x) % 8))) {
                        expected = colour;
                    }
                }
                if (Pixel(px, y + row) != expected) {
                    return ::testing::AssertionFailure()
                           << "\"" << text << "\" at (" << x << ", " << y << "): pixel (" << px
                           << ", " << y + row << ") is " << Pixel(px, y + row) << ", not "
                           << expected;
                }
            }
        }
        return ::testing::AssertionSuccess();
    }
    // A line of the information column or of the player summary.
    ::testing::AssertionResult ShowsPanelLine(int y, std::string_view text, int colour) const {
        // The column is 634 - 374 + 1 = 261 pixels wide: 32 whole characters and 5 pixels of
        // background. Checking up to 634 also proves that the rest of the line was cleared.
        return ShowsText(374, y, text, colour, 634);
    }
    // A popup line centred on x = 184 over the blue of the box.
    ::testing::AssertionResult ShowsPopupLine(int y, std::string_view text) const {
        // Half a character is 4 pixels: the 7 characters of "Star #7" start at 184 - 28 = 156 and
        // end at 211. Only that stretch is compared, not the box on either side.
        const int left = 184 - 4 * static_cast<int>(text.size());
        return ShowsText(left, y, text, 11, left + 8 * static_cast<int>(text.size()) - 1, 1);
    }
    // Both corners belong to the rectangle, hence the + 1 on each side; a single row is given as
    // y1 equal to y2.
    bool AllColour(int x1, int y1, int x2, int y2, int colour) const {
        return CountColour(x1, y1, x2, y2, colour) == (x2 - x1 + 1) * (y2 - y1 + 1);
    }
};

// ---- the button table ----------------------------------------------------

const ButtonRecord* FindButton(std::uint8_t key) {
    // Skips inactive entries, which may still hold an old hotkey. The result points into
    // ButtonTable itself, so it must be looked up again after each redraw; nullptr means that no
    // active button has the key.
    for (const ButtonRecord& b : ButtonTable) {
        if (b.Active && b.Hotkey == key) {
            return &b;
        }
    }
    return nullptr;
}

// A set drops duplicates, so two buttons on one key look like one here. ActiveCount counts the
// entries themselves, and only both together show that each key is there once.
std::set<std::uint8_t> ActiveKeys() {
    std::set<std::uint8_t> keys;
    for (const ButtonRecord& b : ButtonTable) {
        if (b.Active) {
            keys.insert(b.Hotkey);
        }
    }
    return keys;
}

int ActiveCount() {
    int n = 0;
    for (const ButtonRecord& b : ButtonTable) {
        n += b.Active ? 1 : 0;
    }
    return n;
}

struct ButtonCase {
    bool StarBase; // the layout drawn
    std::uint8_t Key;
    const char* Label;
    // X and Y are the centre of the button, and HalfWidth reaches from there to its left and right
    // edge columns.
    int X, Y, HalfWidth;
};

// Keys without a printable character are given as numbers: 13 is Enter, 8 is Backspace, and 128 to
// 131 are the buttons U, D, L and R. A key may mean something else in the other layout: '-' is
// Booster for a starbase and F-Leader for a ship.
const ButtonCase ButtonCases[] = {
    {true, 'P', "Plasma", 405, 312, 30},      {true, 'V', "V-ATC", 600, 368, 30},
    {true, 'U', "Thrustr", 535, 354, 30},     {true, '-', "Booster", 535, 326, 30},
    {true, '+', "Robot", 470, 354, 30},       {true, '=', "Engine", 535, 340, 30},
    {true, 13, "Buy It", 470, 382, 30},       {true, 8, "- Pod", 535, 382, 30},
    {true, 'N', "No Pods", 600, 382, 30},     {true, 'F', "FixBase", 405, 382, 30},
    {false, '-', "F-Leader", 413, 326, 42},   {false, '=', "F-Number", 501, 326, 42},
    {false, '!', "Destruct!", 589, 326, 42},  {false, 'N', "Rename", 589, 340, 42},
    {false, 'O', "Load Torps", 413, 368, 42}, {false, 'U', "Get Jumps", 589, 368, 42},
    {false, 'J', "Jump", 589, 382, 42},       {true, '*', "Base", 405, 405, 30},
    {false, 'D', "EndTurn", 600, 405, 30},    {true, '[', "DnShip", 470, 405, 30},
    {false, ']', "UpShip", 535, 405, 30},     {true, '&', "Mode", 29, 385, 20},
    {false, '~', "~Redraw", 127, 385, 30},    {true, '?', "Help?", 186, 385, 25},
    {false, '^', "Corp", 235, 385, 20},       {true, '#', "Grid", 279, 385, 20},
    {false, 128, "U", 335, 373, 8},           {true, 129, "D", 335, 385, 8},
    {false, 130, "L", 315, 379, 8},           {true, 131, "R", 355, 379, 8},
    {true, '1', "1", 100, 405, 13},           {false, '9', "9", 340, 405, 13},
};

TEST_F(PanelTest, EachButtonHasItsLabelAndRectangle) {
    for (const ButtonCase& c : ButtonCases) {
        SCOPED_TRACE(c.Label);
        // Redrawn for each case, because the cases switch between the layouts and the table holds
        // one at a time.
        DrawCommandPanel(false, c.StarBase);
        const ButtonRecord* b = FindButton(c.Key);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Label.View(), c.Label);
        EXPECT_EQ(b->CentreX, c.X);
        EXPECT_EQ(b->CentreY, c.Y);
        EXPECT_EQ(b->HalfWidth, c.HalfWidth);
        // Drawn where it is registered: white top-left, dark grey bottom-right.
        EXPECT_EQ(Pixel(c.X - c.HalfWidth, c.Y), 15);
        // The edges lie exactly HalfWidth from the centre and the bottom row 5 below it. Plasma at
        // (405, 312) with 30 has its edges at columns 375 and 435 and its bottom at row 317.
        EXPECT_EQ(Pixel(c.X + c.HalfWidth, c.Y), 8);
        EXPECT_EQ(Pixel(c.X, c.Y + 5), 8);
    }
}

TEST_F(PanelTest, EachLayoutHoldsEveryKeyOfItsCommandsOnceAndNothingElse) {
    // 19 keys here and the four from 128 to 131 make the 23 that both layouts share. The starbase
    // adds 24, which gives 47 buttons, and the ship adds 15, which gives 38.
    const std::string common = "*[]D&Z~?^#123456789";
    std::set<std::uint8_t> commonKeys(common.begin(), common.end());
    for (std::uint8_t k = 128; k <= 131; ++k) {
        commonKeys.insert(k);
    }
    struct Layout {
        bool StarBase;
        std::string Keys;
    };
    const Layout layouts[] = {
        {true, std::string("PMLCASTEBIUXWOJKV") + "\x08" + "N-+=F\r"},
        {false, "OI-=UJ!CTMRNABS"},
    };
    // Drawn in both orders: a layout never keeps a button of the other.
    for (int round = 0; round < 2; ++round) {
        for (const Layout& layout : layouts) {
            SCOPED_TRACE(layout.StarBase ? "starbase layout" : "ship layout");
            // The first round draws with the full frame and the second without it; the button
            // table must come out the same either way.
            DrawCommandPanel(round == 0, layout.StarBase);
            std::set<std::uint8_t> expected(layout.Keys.begin(), layout.Keys.end());
            expected.insert(commonKeys.begin(), commonKeys.end());
            EXPECT_EQ(ActiveKeys(), expected);
            EXPECT_EQ(ActiveCount(), static_cast<int>(expected.size())); // no key twice
        }
    }
}

TEST_F(PanelTest, AClickOnAButtonGivesItsCommandKey) {
    DrawCommandPanel(true, true);
    // The centres of "Buy It" and "D" in ButtonCases. Both clicks are queued at once, and each
    // GetInput takes one and turns it into the button's key, as if it had been typed.
    machine.Click(470, 382).Click(335, 385);
    std::int16_t x = 0, y = 0;
    bool clicked = false;
    std::uint8_t key = 0;
    GetInput(x, y, clicked, key);
    EXPECT_EQ(key, KeyEnter);
    GetInput(x, y, clicked, key);
    EXPECT_EQ(key, 129);
}

// ---- frame, separators, summary ------------------------------------------

TEST_F(PanelTest, TheFullFrameAndTheSeparatorBars) {
    // With a pattern underneath, a part that the panel fails to paint does not pass for one it
    // painted black.
    DrawPattern();
    DrawCommandPanel(true, false);
    // The frame looks raised: its outer edges are white (15) at the top and left and dark (8) at
    // the bottom and right, and its inner edges are the other way round. The separator bars have a
    // white line before them and a dark one after.
    struct Probe {
        int X, Y, Colour;
    } probes[] = {
        {0, 0, 15},
        {0, 300, 15},
        {300, 0, 15},
        {639, 479, 8},
        {639, 200, 8},
        {300, 479, 8},
        {2, 2, 7},
        {637, 300, 7},
        {300, 477, 7},
        {4, 200, 8},
        {200, 4, 8},
        {635, 200, 15},
        {200, 475, 15},
        {100, 100, 0},
        {200, 470, 0},
        // the upright bar between the map and the panel, x 366..368
        {367, 200, 7},
        {366, 200, 7},
        {368, 200, 7},
        {365, 200, 15},
        {369, 200, 8},
        // under the map: y 366 (thin), 395, 418 (thick), and the same right of it
        {200, 366, 7},
        {200, 365, 15},
        {200, 367, 8},
        {200, 394, 7},
        {200, 396, 7},
        {200, 393, 15},
        {200, 397, 8},
        {200, 415, 7},
        {200, 421, 7},
        {200, 414, 15},
        {200, 422, 8},
        {500, 394, 7},
        {500, 393, 15},
        {500, 397, 8},
        {500, 415, 7},
        {500, 414, 15},
        {500, 422, 8},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(Pixel(p.X, p.Y), p.Colour) << "(" << p.X << ", " << p.Y << ")";
    }
}

TEST_F(PanelTest, WithoutTheFullFrameTheMapColumnViewBoxAndModeLineStay) {
    DrawPattern();
    const std::vector<std::uint8_t> before = Frame();
    DrawCommandPanel(false, false);
    struct Region {
        const char* Name;
        int X1, Y1, X2, Y2;
    } kept[] = {
        {"map view", 5, 5, 364, 364},
        {"mode line", 6, 368, 305, 376},
        {"ship view box", 5, 423, 363, 474}, // row 422 is the bar's shadow
        {"information column", 374, 10, 634, 306},
    };
    // Changed pixels are counted, not asserted one by one, so a failure gives one number for each
    // region instead of thousands of messages.
    for (const Region& r : kept) {
        int changed = 0;
        for (int y = r.Y1; y <= r.Y2; ++y) {
            for (int x = r.X1; x <= r.X2; ++x) {
                // Frame() holds the screen row by row, 640 pixels to a row, so (x, y) is at y *
                // 640 + x.
                changed += Pixel(x, y) != before[static_cast<std::size_t>(y * 640 + x)] ? 1 : 0;
            }
        }
        EXPECT_EQ(changed, 0) << r.Name;
    }
    // The command button box is cleared, then filled with buttons.
    EXPECT_EQ(Pixel(371, 320), 0);
}

TEST_F(PanelTest, ThePlayerSummaryPadsTheOrdnanceCountsIntoOneColumn) {
    // Slots 3 and 64 lie far apart with empty ones between, so the count has to go through the
    // table rather than stop at the first gap.
    Game.Players[1].Ordnance[3].Kind = OrdnanceMine;
    Game.Players[1].Ordnance[64].Kind = OrdnanceMine;
    for (int i = 10; i < 22; ++i) {
        Game.Players[1].Ordnance[i].Kind = OrdnanceTorpedo;
    }
    // One cargo ship and two weapon ships. The two starbases from SetUp are in the same fleet but
    // add to neither count.
    PutShip(1, 5, "CC");
    PutShip(1, 6, "LLP");
    PutShip(1, 7, "W");
    DrawPattern();
    DrawCommandPanel(true, true);
    const int colour = PlayerColour(1);
    EXPECT_TRUE(ShowsPanelLine(425, "Corp:  Orion Freight", colour));
    EXPECT_TRUE(ShowsPanelLine(435, "Score: " + IntToText(PlayerScore(1)), colour));
    EXPECT_TRUE(ShowsPanelLine(445, "Turn:  17", colour));
    // The count is padded to five characters: "2" gets four spaces and "12" in the next line
    // three, so the ship counts start in the same column.
    EXPECT_TRUE(ShowsPanelLine(455, "Mines: 2    Weapon Ships: 2", colour));
    EXPECT_TRUE(ShowsPanelLine(465, "Torps: 12   Cargo Ships:  1", colour));
    // Nine characters of 8 pixels fill columns 6 to 77 exactly.
    EXPECT_TRUE(ShowsText(6, 402, "Jettison:", colour, 77));
}

TEST_F(PanelTest, TheSummaryIsInTheMovingPlayersColour) {
    Game.CurrentPlayer = 2;
    Game.Players[2].CorpName = "Vega";
    DrawCommandPanel(true, false);
    EXPECT_TRUE(ShowsPanelLine(425, "Corp:  Vega", PlayerColour(2)));
}

TEST_F(PanelTest, BeforeTheFirstTurnThePanelShowsNoOnesSummary) {
    Game.CurrentPlayer = 0; // a saved game of elsewhere, loaded on the setup screen
    DrawPattern();
    DrawCommandPanel(true, true);
    EXPECT_TRUE(ShowsText(6, 402, "Jettison:", 7, 77));
    EXPECT_TRUE(AllColour(374, 425, 634, 474, 0));
    // The missing player affects only the summary: all 47 buttons of the starbase layout are still
    // there.
    EXPECT_EQ(ActiveCount(), 47);
}

// ---- the information column ----------------------------------------------

struct Line {
    int Y;
    int Colour;
    // An empty text expects the whole line to be background, which is how the blank lines between
    // the blocks are checked.
    std::string Text;
};

TEST_F(PanelTest, ShipInfoShowsEveryLineInItsColour) {
    // DrawShipInfo gets only player and slot, so what is set through this reference has to be in
    // the fleet's own record. The numbers differ from each other, so a value on the wrong line is
    // noticed.
    ShipRecord& ship = PutShip(1, 7, "LcA+C", 12, -8);
    ship.Name = "ISS Tortoise";
    ship.RobotCrew = true;
    ship.Cargo = 30;
    ship.Armor = 9;
    ship.DestX = -20;
    ship.DestY = 45;
    ship.AutoMine = true;
    ship.AnyBase = true;
    ship.MineLaying = true;
    ship.Mines = 3;
    ship.Torps = 11;
    ship.FlotillaLeader = true;
    ship.Flotilla = 4;
    DrawPattern();
    const std::vector<std::uint8_t> before = Frame();
    DrawShipInfo(1, 7);

    const int pc = PlayerColour(1);
    const int dark = DarkPlayerColour(1);
    const auto n = [](int v) { return IntToText(v); };
    // Speeds, masses and values come from the same rule functions the panel can use. The test
    // therefore checks where and how they are shown, not whether the rules calculate them
    // correctly.
    const Line lines[] = {
        {10, pc, "Player #1 ship #7"},
        {20, pc, "Name:  ISS Tortoise"},
        {30, pc, "Crew:  Robot"},
        {40, pc, "Class: " + std::string(ShipClassName(ship))},
        {50, pc, "Pods:  LcA+C"},
        {60, pc, "Cargo: 30 Tons"},
        {70, dark, "Money: 12345 Credits"},
        {80, dark, ""},
        {90, 14, "Speed:    " + n(ShipSpeed(ship, LoadMode::Current)) + " Ly/Week"},
        {100, 2, "Speed[E]: " + n(ShipSpeed(ship, LoadMode::Empty)) + " Ly/Week"},
        {110, 2, "Speed[F]: " + n(ShipSpeed(ship, LoadMode::Full)) + " Ly/Week"},
        {120, 14, "Mass:     " + n(ShipMass(ship, LoadMode::Current)) + " Tons"},
        {130, 2, "Mass[E]:  " + n(ShipMass(ship, LoadMode::Empty)) + " Tons"},
        {140, 2, "Mass[F]:  " + n(ShipMass(ship, LoadMode::Full)) + " Tons"},
        {150, 14, "Armor:    9/" + n(MaxArmor(ship.Pods))},
        {160, 14, "Weap-Val: " + n(WeaponRating(ship.Pods))},
        {170, 14, "Scan:     " + n(ScanRange(ship))},
        {180, 14, "Value:    " + n(ShipValue(ship)) + " Credits"},
        {190, 14, "Location: 12,-8"},
        {200, 14, "Dest:     -20,45"},
        {215, 14, "AutoMine: Yes"},
        {225, 14, "AnyStar:  No"},
        {235, 14, "AnyBase:  Yes"},
        {250, 14, "Cloaked:         No"},
        {260, 14, "Mine-Laying:     Yes Mines: 3"},
        {270, 14, "Torpedo-Firing:  No  Torps: 11"},
        {285, 14, "Flotilla-Leader: Yes"},
        {295, 14, "Flotilla:        4"},
    };
    for (const Line& line : lines) {
        EXPECT_TRUE(ShowsPanelLine(line.Y, line.Text, line.Colour));
    }
    // The blank bands and the tail down to y 320 are cleared.
    for (int y : {88, 89, 210, 211, 212, 213, 214, 245, 249, 280, 284}) {
        // These rows lie between the 8 pixel high text lines, where the pattern would show through
        // if only the lines themselves were cleared.
        EXPECT_TRUE(AllColour(374, y, 634, y, 0)) << y;
    }
    // Clearing down to 320 fits the ship layout, whose buttons at 326 start below it. In the
    // starbase layout it would wipe the buttons centred on 312.
    EXPECT_TRUE(AllColour(374, 303, 634, 320, 0));
    for (int x = 374; x <= 634; ++x) { // the row below the column is left
        ASSERT_EQ(Pixel(x, 321), before[static_cast<std::size_t>(321 * 640 + x)]);
    }
}

TEST_F(PanelTest, AShipInNoFlotillaShowsNone) {
    // Zero and a negative number both have to read as no flotilla, not be printed as a number.
    for (int flotilla : {0, -3}) {
        ShipRecord& ship = PutShip(1, 9, "C");
        ship.Flotilla = static_cast<std::int16_t>(flotilla);
        DrawShipInfo(1, 9);
        EXPECT_TRUE(ShowsPanelLine(295, "Flotilla:        None.", 14)) << flotilla;
        EXPECT_TRUE(ShowsPanelLine(30, "Crew:  Human", PlayerColour(1)));
    }
}

struct BlastCase {
    const char* Pods;
    const char* Radius;
    const char* Average;
};

TEST_F(PanelTest, DesignInfoShowsTheStarBaseAndTheDesignsFigures) {
    // The base's armor appears after its name in the first line, so a value of its own shows that
    // slot 2 was read.
    Game.Players[1].Ships[2].Armor = 47;
    // The average does not simply grow by 5 for each bomb: one B gives 5, but three among other
    // pods give 14, with a radius of 2.
    const BlastCase blasts[] = {{"", "0", "0"}, {"B", "1", "5"}, {"BLBCB", "2", "14"}};
    for (const BlastCase& b : blasts) {
        SCOPED_TRACE(b.Pods);
        // The design is a loose record in no fleet slot, so DrawDesignInfo takes it as an argument
        // besides the player and the base.
        ShipRecord design;
        design.Pods = b.Pods;
        design.EngineType = 2;
        design.Booster = true;
        DrawPattern();
        const std::vector<std::uint8_t> before = Frame();
        DrawDesignInfo(1, 2, design);

        const int pc = PlayerColour(1);
        const auto n = [](int v) { return IntToText(v); };
        const Line lines[] = {
            {10, pc, "Player #1 StarBase #2: 47"},
            {20, pc, "Score: " + n(PlayerScore(1))},
            {30, pc, "Money: 12345"},
            {50, pc, "Ship under construction:"},
            {60, 7, "Class:  " + std::string(ShipClassName(design))},
            {70, 14, "Speed (empty): " + n(ShipSpeed(design, LoadMode::Empty)) + " Ly/Week"},
            {80, 14, "Speed (full):  " + n(ShipSpeed(design, LoadMode::Full)) + " Ly/Week"},
            {90, 14, "Mass (empty):  " + n(ShipMass(design, LoadMode::Empty)) + " Tons"},
            {100, 14, "Mass (full):   " + n(ShipMass(design, LoadMode::Full)) + " Tons"},
            {110, 14, "Weapon Rating: " + n(WeaponRating(design.Pods)) + " Avg pts/turn"},
            {120, 14, ""},
            {130, 14, "Cost:          " + n(ShipValue(design)) + " Credits"},
            {140, 14, "Max-Cargo:     " + n(MaxCargo(design)) + " Tons"},
            {150, 14, "Armor/Shield:  " + n(MaxArmor(design.Pods))},
            {160, 14, "Scan Range:    " + n(ScanRange(design))},
            {170, 14, ""},
            {180, 14, std::string("Blast Radius:  ") + b.Radius},
            {190, 14, std::string("Avg Blast:     ") + b.Average},
        };
        for (const Line& line : lines) {
            EXPECT_TRUE(ShowsPanelLine(line.Y, line.Text, line.Colour));
        }
        // Row 200 is the first one of the box that DrawBaseScene fills. The last text line ends at
        // 197, so the two can be drawn in either order.
        for (int x = 374; x <= 634; ++x) { // the base scene's part is not touched
            ASSERT_EQ(Pixel(x, 200), before[static_cast<std::size_t>(200 * 640 + x)]);
        }
    }
}

TEST_F(PanelTest, ALongNameKeepsToTheColumn) {
    Game.Players[1].Ships[1].Name = "The Longest Starbase Name";
    DrawCommandPanel(true, true);
    DrawDesignInfo(1, 1, ShipRecord{});
    // 39 characters, of which 32 fit: they end at column 629. The next would cover 630 to 637 and
    // so write over the frame, which starts at 635.
    const std::string text = "Player #1 The Longest Starbase Name: 60";
    EXPECT_TRUE(ShowsText(374, 10, text.substr(0, 32), PlayerColour(1), 634));
    EXPECT_TRUE(AllColour(635, 10, 635, 17, 15)); // the frame is not written over
    EXPECT_TRUE(AllColour(636, 10, 638, 17, 7));
}

// ---- ship view box, base scene, mode line ------------------------------------

// The side view piece's pixels, as the image file holds them.
std::vector<int> PiecePixels(int piece) {
    // Uses the top left corner of the screen as scratch space, so it has to run before the picture
    // under test is drawn.
    const auto image = GameImage(PodImage(piece));
    SetFillStyle(FillPattern::Solid, 0);
    Bar(0, 0, 40, 50);
    PutImage(0, 0, image, PutMode::Copy);
    std::vector<int> pixels;
    for (int y = 0; y < ImageHeight(image.data()); ++y) {
        for (int x = 0; x < 32; ++x) {
            pixels.push_back(GetPixel(x, y));
        }
    }
    return pixels;
}

// Reads in the same row by row order and the same width of 32 as PiecePixels, so that the two
// lists can be compared directly.
std::vector<int> ScreenPiece(int left, int top, int height) {
    std::vector<int> pixels;
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + 32; ++x) {
            pixels.push_back(GetPixel(x, y));
        }
    }
    return pixels;
}

TEST_F(PanelTest, TheShipViewBoxShowsDamagedAndSpentPodsAsThePlainPiece) {
    const int height = ImageHeight(GameImage(PodImage(14)).data());
    const std::vector<int> plain = PiecePixels(14);
    const std::vector<int> laser = PiecePixels(1);
    ShipRecord ship;
    ship.Pods = "Lc+";
    DrawPattern();
    DrawShipViewBox(ship);
    // Five pieces centred on 185: the first pod piece starts at 185 - 80 + 32.
    const int top = 448 - 15;
    // Nose, three pods and tail are five pieces of 32, 160 pixels from 105 to 264. The pods
    // therefore start at 137, 169 and 201. The lower case "c" and the "+" both appear as piece 14.
    EXPECT_EQ(ScreenPiece(137, top, height), laser);
    EXPECT_EQ(ScreenPiece(169, top, height), plain);
    EXPECT_EQ(ScreenPiece(201, top, height), plain);
    // The pattern must be gone on both sides of the pieces, from the left edge to 104 and from 265
    // to the right edge.
    EXPECT_TRUE(AllColour(5, 422, 104, 474, 0));
    EXPECT_TRUE(AllColour(265, 422, 363, 474, 0));
}

TEST_F(PanelTest, AnEmptyDesignIsNoseAndTailSixtyFourWide) {
    ShipRecord design;
    DrawPattern();
    DrawShipViewBox(design);
    EXPECT_TRUE(AllColour(5, 422, 152, 474, 0));
    EXPECT_TRUE(AllColour(217, 422, 363, 474, 0));
    // Nose and tail take 185 - 32 = 153 to 216. Some black and some other colour must be there:
    // all 64 * 53 pixels black would mean that nothing was drawn.
    EXPECT_GT(CountColour(153, 422, 216, 474, 0), 0);
    EXPECT_LT(CountColour(153, 422, 216, 474, 0), 64 * 53);
}

TEST_F(PanelTest, TheBaseSceneDrawsItsDustWithoutTheGamesDice) {
    DrawPattern();
    const std::vector<std::uint8_t> before = Frame();
    // With the same seed, the first number after drawing must equal the first number without
    // drawing. If the dust took even one number from this generator, the two would differ and a
    // redraw would change the game.
    SeedRandom(99);
    DrawBaseScene();
    const int afterDraw = Random(1000000);
    const std::vector<std::uint8_t> first = Frame();
    SeedRandom(99);
    EXPECT_EQ(Random(1000000), afterDraw);

    // Box, white frame, dust only inside it, the picture at (475, 235).
    EXPECT_EQ(Pixel(372, 200), 0);
    EXPECT_EQ(Pixel(634, 306), 0);
    EXPECT_TRUE(AllColour(375, 209, 630, 209, 15));
    EXPECT_TRUE(AllColour(375, 299, 630, 299, 15));
    EXPECT_TRUE(AllColour(372, 200, 634, 208, 0));
    EXPECT_TRUE(AllColour(372, 300, 634, 306, 0));
    const auto image = GameImage(BaseSceneImage);
    // Without this stop, the width and height below would be read from an image with no data.
    ASSERT_FALSE(image.empty());
    // The last column of the picture, not the one after it, because GetImage and the comparison
    // below include both corners.
    const int right = 475 + ImageWidth(image.data()) - 1;
    const int bottom = 235 + ImageHeight(image.data()) - 1;
    int dust = 0;
    for (int y = 210; y <= 298; ++y) {
        for (int x = 376; x <= 629; ++x) {
            // The picture's own pixels are not black either, so its rectangle is left out of the
            // dust count.
            const bool underPicture = x >= 475 && x <= right && y >= 235 && y <= bottom;
            dust += !underPicture && Pixel(x, y) != 0 ? 1 : 0;
        }
    }
    // A range, not an exact number, because a speck that falls under the picture is not counted.
    EXPECT_GT(dust, 30);
    EXPECT_LE(dust, 100);
    std::vector<std::uint8_t> onScreen;
    GetImage(475, 235, right, bottom, onScreen);
    // The screen is captured in the form of the image file, header included, so size and pixels
    // are compared together. The last two bytes of the file image are left out.
    EXPECT_TRUE(std::equal(image.begin(), image.end() - 2, onScreen.begin()));
    // Nothing outside the box changed.
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (x < 372 || x > 634 || y < 200 || y > 306) {
                ASSERT_EQ(first[static_cast<std::size_t>(y * 640 + x)],
                          before[static_cast<std::size_t>(y * 640 + x)]);
            }
        }
    }
}

TEST_F(PanelTest, TheModeLineNamesTheNavigationMode) {
    const char* texts[] = {"Normal Navigation Mode.", "AutoMine Base Select Mode.",
                           "Torpedo Targeting Mode.", ""};
    // The numbers are those SetMapPoint takes. Mode 3 has no text, so the line must come out empty
    // instead of keeping what was there.
    for (int mode = 0; mode <= 3; ++mode) {
        DrawPattern();
        ShowNavMode(mode);
        EXPECT_TRUE(ShowsText(6, 368, texts[mode], 7, 305)) << mode;
        // The line is cleared one row further than the 8 rows of the text.
        EXPECT_TRUE(AllColour(6, 376, 305, 376, 0));
    }
}

// ---- popups ------------------------------------------------------------------

struct PopupClose {
    const char* Name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*Script)(HeadlessMachine&);
};

// (185, 163) is the centre of OK in the star popup. The ship popup has its OK at y 240, so there
// the same click lands elsewhere and must close it all the same.
const PopupClose Closers[] = {
    {"key", [](HeadlessMachine& m) { m.Key('Q'); }},
    {"left click off OK", [](HeadlessMachine& m) { m.Click(20, 20); }},
    {"right click", [](HeadlessMachine& m) { m.Click(300, 300, MouseRightButton); }},
    {"click on OK", [](HeadlessMachine& m) { m.Click(185, 163); }},
};

TEST_F(PanelTest, ThePopupsCloseOnAnyInputAndLeaveScreenAndButtonsAsTheyWere) {
    Game.Stars[7] = {-3, 12, 123456};
    PutShip(2, 4, "LLX", 5, 5);
    for (bool starPopup : {true, false}) {
        for (const PopupClose& c : Closers) {
            SCOPED_TRACE(std::string(starPopup ? "star, " : "ship, ") + c.Name);
            DrawPattern();
            DrawCommandPanel(false, true);
            // Set after drawing, so redrawing the panel could not bring it back: the popup has to
            // save the table and restore it.
            ButtonTable[3].Pressed = true; // a state the table must get back too
            const std::vector<std::uint8_t> frame = Frame();
            // A copy, because the popup puts its own button into ButtonTable while it is open.
            const ButtonTableRecord buttons = ButtonTable;
            // The input is queued before the popup opens, since the call returns only once the
            // popup is closed.
            c.Script(machine);
            if (starPopup) {
                StarInfoPopup(7);
            } else {
                ShipInfoPopup(2, 4);
            }
            EXPECT_EQ(Frame(), frame);
            EXPECT_TRUE(SameButtons(ButtonTable, buttons));
            EXPECT_EQ(KeyPressed(), false);    // the key is not left for the turn screen
            // A click is a press and a release, and the popup may close on the press. Reading the
            // mouse plays the script to its end, so no release reaches the popup of the next case.
            while (machine.ScriptLeft() > 0) { // the release still to come
                std::int16_t x, y;
                bool l, r, m;
                ReadMouse(x, y, l, r, m);
            }
        }
    }
}

// With nothing to close it, the popup stays up: what it shows can be read.
TEST_F(PanelTest, TheStarPopupShowsNumberSupplyAndLocation) {
    Game.Stars[7] = {-3, 12, 123456};
    // With an empty script the popup waits until this limit and ScriptExhausted leaves it, with
    // the box still on the screen.
    machine.SetIdleLimit(500);
    EXPECT_THROW(StarInfoPopup(7), ScriptExhausted);
    EXPECT_TRUE(ShowsPopupLine(122, "Star #7"));
    EXPECT_TRUE(ShowsPopupLine(132, "Supply: 123456"));
    EXPECT_TRUE(ShowsPopupLine(142, "Location: -3, 12"));
    // Blue (1) inside the box and black just below it fix its height from both sides.
    EXPECT_EQ(Pixel(70, 170), 1); // a box 70 high
    EXPECT_EQ(Pixel(70, 185), 0);
    const ButtonRecord* ok = FindButton('O');
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->CentreY, 163);
    // While the popup is up its OK is the only active button, so a click cannot reach a command of
    // the panel behind it.
    EXPECT_EQ(ActiveCount(), 1);
}

TEST_F(PanelTest, TheShipPopupMarksAStarBaseAndListsThePods) {
    machine.SetIdleLimit(500);
    for (bool starBase : {false, true}) {
        SCOPED_TRACE(starBase ? "starbase" : "ship");
        ShipRecord& ship = PutShip(2, 4, "LlXJ+", 5, 5);
        ship.IsStarBase = starBase;
        // The exception left the popup of the first pass on the screen, where its text could pass
        // for that of the second.
        ClearDevice();
        EXPECT_THROW(ShipInfoPopup(2, 4), ScriptExhausted);
        EXPECT_TRUE(ShowsPopupLine(118, "Player #2, Ship #4"));
        EXPECT_TRUE(ShowsPopupLine(126, "Speed: " + IntToText(ShipSpeed(ship, LoadMode::Current))));
        if (starBase) {
            EXPECT_TRUE(ShowsPopupLine(134, "--==[ STARBASE ]==--"));
        } else {
            // A plain ship keeps the line empty, in the blue of the box, and the pods below do not
            // move up.
            EXPECT_TRUE(AllColour(70, 134, 300, 141, 1));
        }
        // The pod letters appear as stored, lower case and "+" included, and are not turned into
        // whole pods.
        EXPECT_TRUE(ShowsPopupLine(142, "Pods: LlXJ+"));
        // The pod legend, 26 characters a line, 8 pixels apart.
        const char* legend[] = {
            "C = Cargo     S = Sensor  ", "P = Plasma    I = Stealth ",
            "L = Laser     T = Targeter", "M = Missile   E = ECM     ",
            "A = Armor     B = Bomb    ", "F = Thruster  X = Cloak   ",
            "O = Torpedo   W = Mines   ", "J = Jump Pod  K = T-Loader",
            "V = Viper ATC             ",
        };
        // The nine legend lines start at 155 and the last ends at 155 + 9 * 8 - 1 = 226, above OK
        // at 240.
        int y = 155;
        for (const char* line : legend) {
            EXPECT_TRUE(ShowsPopupLine(y, line));
            y += 8;
        }
        const ButtonRecord* ok = FindButton('O');
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->CentreY, 240);
    }
}

// ---- captures --------------------------------------------------------------------

// Both layouts over a generated galaxy (the map belongs to the star map and
// stays empty here), saved as PNG files for the README.
TEST_F(PanelTest, CapturesOfBothLayouts) {
    StartComputerGame(2026);
    Game.Players[1].IsComputer = false;
    Game.Players[1].CorpName = "Orion Freight";
    Game.CurrentPlayer = 1;
    Game.TurnNumber = 1;
    int base = 0;
    int ship = 0;
    // Goes down from the highest slot, so the last assignment leaves the lowest used slot of each
    // kind in base and ship.
    for (int s = MaxShips; s >= 1; --s) {
        const ShipRecord& r = Game.Players[1].Ships[s];
        if (r.InUse) {
            (r.IsStarBase ? base : ship) = s;
        }
    }
    // Slots start at 1, so 0 means that none was found. Stopping here keeps slot 0 from being
    // drawn below.
    ASSERT_GT(base, 0);
    ASSERT_GT(ship, 0);
    // VARGOLEX_CAPTURES is a macro that has to be defined as the folder when this file is
    // compiled.
    const std::filesystem::path folder = std::filesystem::path(VARGOLEX_CAPTURES);
    std::filesystem::create_directories(folder);
    std::string error;

    ShipRecord design;
    design.Pods = "CLLAAF";
    design.Booster = true;
    // The panel comes first and its contents after it, because with the full frame it also clears
    // the information column and the view box.
    DrawCommandPanel(true, true);
    DrawDesignInfo(1, base, design);
    DrawShipViewBox(design);
    ShowNavMode(0);
    EXPECT_TRUE(machine.SaveScreenPng(folder / "turn-starbase.png", error)) << error;

    // Without the full frame the starbase's column and view box stay on the screen, so the next
    // two calls have to cover them completely before the second picture is saved.
    DrawCommandPanel(false, false);
    DrawShipInfo(1, ship);
    DrawShipViewBox(Game.Players[1].Ships[ship]);
    ShowNavMode(0);
    EXPECT_TRUE(machine.SaveScreenPng(folder / "turn-ship.png", error)) << error;
}

} // namespace
