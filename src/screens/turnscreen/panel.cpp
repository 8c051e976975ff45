/*
 * Draws the turn screen around the map: frame, command buttons, information column, view box, mode
 * line and the two popups. DrawCommandPanel rebuilds the button table and, with the full frame,
 * blanks the whole screen, so the map and the information column have to be drawn after it.
 * DrawShipInfo and DrawDesignInfo then fill the same column through PanelLine, which prints in
 * whatever colour was set last. The panel routines hide the cursor through CursorHidden; the
 * popups show it while they wait and borrow the button table meanwhile.
 */
#include "screens/turnscreen/panel.h"

#include "platform/graphics.h"
#include "platform/mouse.h"
#include "rules/core/random.h"
#include "rules/core/text.h"
#include "rules/orders/arsenal.h"
#include "rules/ships/classes.h"
#include "rules/ships/fleet.h"
#include "rules/ships/stats.h"
#include "screens/assets/assets.h"
#include "screens/toolkit/buttons.h"
#include "screens/toolkit/dialogs.h"
#include "screens/toolkit/input.h"
#include "screens/toolkit/paint.h"
#include "screens/toolkit/sideview.h"
#include "screens/turnscreen/commands.h"

#include <array>
#include <cstdint>
#include <string>

namespace {

// The information column: x 374..634, 32 characters of the 8-pixel font.
constexpr int ColumnLeft = 374;
constexpr int ColumnRight = 634;
constexpr int ColumnChars = (ColumnRight - ColumnLeft + 1) / 8;

// The corner goes to both OpenDialog and CloseDialog, so the box is closed where it was opened.
constexpr int PopupX = 60;
constexpr int PopupY = 110;
constexpr int PopupCentreX = 184;
constexpr int PopupColour = 11;

// X is the middle of the button: 413 with a half width of 42 spans 371..455, and its neighbour at
// 501 starts at 459. Key is the code the button stands for in the button table.
struct PanelButton {
    std::int16_t X;
    std::int16_t Y;
    std::int16_t HalfWidth;
    std::uint8_t Key;
    const char* Label;
};

// The ship designer of a selected starbase: four columns of six rows. A pod's
// button takes its label and key from the pod catalogue.
struct DesignerCell {
    char Pod; // a catalogue letter, or 0 for one of the designer's own commands
    BaseKey Command;
    const char* Label;
};
// Command and Label stay empty here, because MakeDesignerButtons reads them just for cells whose
// Pod is 0.
constexpr DesignerCell Pod(char letter) {
    return {letter, BaseKey{}, nullptr};
}
constexpr DesignerCell Command(BaseKey key, const char* label) {
    return {0, key, label};
}
constexpr std::array<std::array<DesignerCell, 4>, 6> DesignerGrid{{
    {Pod('P'), Pod('C'), Pod('B'), Pod('T')},
    {Pod('L'), Pod('S'), Command(BaseKey::Booster, "Booster"), Pod('E')},
    {Pod('M'), Pod('A'), Command(BaseKey::Engine, "Engine"), Pod('I')},
    {Pod('W'), Command(BaseKey::Robot, "Robot"), Pod('F'), Pod('X')},
    {Pod('O'), Pod('K'), Pod('J'), Pod('V')},
    {Command(BaseKey::FixBase, "FixBase"), Command(BaseKey::BuyIt, "Buy It"),
     Command(BaseKey::DropPod, "- Pod"), Command(BaseKey::NoPods, "No Pods")},
}};
// The same X values as Base, DnShip, UpShip and EndTurn in CommonButtons, so the designer's
// columns line up with the selection row below.
constexpr std::array<int, 4> DesignerColumns = {405, 470, 535, 600};
constexpr int DesignerTop = 312;
constexpr int DesignerRowStep = 14;
constexpr int DesignerHalfWidth = 30;

// The commands of a selected ship.
constexpr std::array<PanelButton, 15> ShipButtons{{
    {413, 326, 42, KeyOf(ShipKey::FlotillaLeader), "F-Leader"},
    {501, 326, 42, KeyOf(ShipKey::FlotillaNumber), "F-Number"},
    {589, 326, 42, KeyOf(ShipKey::Destruct), "Destruct!"},
    {413, 340, 42, KeyOf(ShipKey::Repair), "Repair"},
    {501, 340, 42, KeyOf(ShipKey::Cloak), "Cloak"},
    {589, 340, 42, KeyOf(ShipKey::Rename), "Rename"},
    {413, 354, 42, KeyOf(ShipKey::AutoMine), "AutoMine"},
    {501, 354, 42, KeyOf(ShipKey::AnyBase), "AnyBase"},
    {589, 354, 42, KeyOf(ShipKey::AnyStar), "AnyStar"},
    {413, 368, 42, KeyOf(ShipKey::LoadTorps), "Load Torps"},
    {501, 368, 42, KeyOf(ShipKey::LoadMines), "Load Mines"},
    {589, 368, 42, KeyOf(ShipKey::GetJumps), "Get Jumps"},
    {413, 382, 42, KeyOf(ShipKey::Torpedoes), "Torpedoes"},
    {501, 382, 42, KeyOf(ShipKey::MineLayer), "MineLayer"},
    {589, 382, 42, KeyOf(ShipKey::Jump), "Jump"},
}};

// Both layouts: the selection row, the view buttons under the map and the
// scroll cross of the zoomed map.
constexpr std::array<PanelButton, 14> CommonButtons{{
    {405, 405, 30, KeyOf(TurnKey::Base), "Base"},
    {470, 405, 30, KeyOf(TurnKey::DnShip), "DnShip"},
    {535, 405, 30, KeyOf(TurnKey::UpShip), "UpShip"},
    {600, 405, 30, KeyOf(TurnKey::EndTurn), "EndTurn"},
    {29, 385, 20, KeyOf(TurnKey::Mode), "Mode"},
    {73, 385, 20, KeyOf(TurnKey::Zoom), "Zoom"},
    {127, 385, 30, KeyOf(TurnKey::Redraw), "~Redraw"},
    {186, 385, 25, KeyOf(TurnKey::Help), "Help?"},
    {235, 385, 20, KeyOf(TurnKey::Corp), "Corp"},
    {279, 385, 20, KeyOf(TurnKey::Grid), "Grid"},
    {335, 373, 8, KeyOf(TurnKey::ScrollUp), "U"},
    {335, 385, 8, KeyOf(TurnKey::ScrollDown), "D"},
    {315, 379, 8, KeyOf(TurnKey::ScrollLeft), "L"},
    {355, 379, 8, KeyOf(TurnKey::ScrollRight), "R"},
}};

// Hides the cursor for the drawing and leaves it as it was found.
class CursorHidden {
  public:
    // The old state is read in the initializer, before HideMouse changes it. Guards may therefore
    // nest: DrawBaseScene called from DrawCommandPanel finds the cursor already hidden and leaves
    // it so, and the outer guard decides whether to show it again.
    CursorHidden() : wasHidden_(MouseHidden()) { HideMouse(); }
    ~CursorHidden() {
        if (!wasHidden_) {
            ShowMouse();
        }
    }
    // A copy would run the destructor a second time and could show the cursor in the middle of a
    // drawing.
    CursorHidden(const CursorHidden&) = delete;
    CursorHidden& operator=(const CursorHidden&) = delete;

  private:
    bool wasHidden_;
};

// N is deduced from the table, so a button added to a table needs no change here beyond the
// array's own size.
template <std::size_t N> void MakeButtons(const std::array<PanelButton, N>& buttons) {
    for (const PanelButton& b : buttons) {
        MakeButton(b.X, b.Y, b.HalfWidth, b.Key, b.Label);
    }
}

// Walks the grid row by row from y 312 to 382, the last step being 312 + 5 * 14. The X comes from
// the column index, so a cell without a button does not shift its neighbours.
void MakeDesignerButtons() {
    int y = DesignerTop;
    for (const auto& row : DesignerGrid) {
        for (std::size_t column = 0; column < row.size(); ++column) {
            const DesignerCell& cell = row[column];
            const int x = DesignerColumns[column];
            if (cell.Pod == 0) {
                MakeButton(x, y, DesignerHalfWidth, KeyOf(cell.Command), cell.Label);
            } else if (const PodInfo* pod = FindPod(cell.Pod)) {
                // Reached when the catalogue knows the letter; for an unknown one the place stays
                // empty and no key is registered.
                MakeButton(x, y, DesignerHalfWidth, static_cast<std::uint8_t>(pod->Key),
                           pod->PanelLabel);
            }
        }
        y += DesignerRowStep;
    }
}

std::string Number(std::int32_t value) {
    return IntToText(value);
}

// The outer frame: grey rails round the screen with a sunken edge inside.
void DrawScreenFrame() {
    // Blanks everything, map included, before the rails are drawn.
    FillRect(0, 0, 640, 480, 0);
    FillRect(0, 0, 640, 5, 7);
    FillRect(0, 0, 5, 480, 7);
    FillRect(0, 475, 640, 480, 7);
    FillRect(635, 0, 640, 480, 7);
    ColourLine(0, 0, 640, 0, 15);
    ColourLine(0, 0, 0, 480, 15);
    ColourLine(0, 479, 640, 479, 8);
    ColourLine(639, 0, 639, 480, 8);
    SetColor(15);
    Rectangle(5, 5, 635, 475);
    SetColor(8);
    Rectangle(4, 4, 634, 474);
    // Covers the left and top sides of the white rectangle. What stays is dark grey on the left
    // and top and white on the right and bottom, which makes the inside look sunken.
    FillRect(5, 5, 634, 474, 0);
}

// The vertical bar splits the map side from the information column. On the left the bars at 366
// and 395 enclose the view buttons, and those at 395 and 418 the jettison row; on the right the
// latter pair encloses the selection row.
void DrawSeparators() {
    BevelBarV(367, 4, 367, 475, 1);
    BevelBarH(4, 366, 365, 366, 0);
    BevelBarH(4, 395, 365, 395, 1);
    BevelBarH(4, 418, 365, 418, 3);
    BevelBarH(369, 418, 635, 418, 3);
    BevelBarH(369, 395, 635, 395, 1);
}

// The colour is a parameter because the row is drawn even when there is no moving player, in grey
// then.
void DrawJettisonRow(int colour) {
    SetColor(colour);
    SetTextJustify(HorizJustify::Left, VertJustify::Top);
    OutTextXY(6, 402, "Jettison:");
    for (int n = 1; n <= MaxPods; ++n) {
        // One character holds the pod number as long as n is at most 9.
        const char digit = static_cast<char>('0' + n);
        // The length 1 is given explicitly because digit has no terminating zero. The first
        // button's middle is at x 100, so it begins at 87, clear of the nine-letter caption that
        // ends near 78.
        MakeButton(30 * n + 70, 405, 13, JettisonKey(n), std::string_view(&digit, 1));
    }
}

void DrawPlayerSummary(int p) {
    SetColor(PlayerColour(p));
    PanelLine(425, "Corp:  " + std::string(Game.Players[p].CorpName.View()));
    PanelLine(435, "Score: " + Number(PlayerScore(p)));
    PanelLine(445, "Turn:  " + Number(Game.TurnNumber));
    // Padding the count to 5 makes the second half of this line and of the next start at character
    // 12, which leaves 6 of the 32 characters for the ship count.
    PanelLine(455, "Mines: " + PadRight(Number(CountOrdnance(p, OrdnanceMine)), 5) +
                       "Weapon Ships: " + Number(WeaponShipCount(p)));
    PanelLine(465, "Torps: " + PadRight(Number(CountOrdnance(p, OrdnanceTorpedo)), 5) +
                       "Cargo Ships:  " + Number(CargoShipCount(p)));
}

// A popup's lines are centred on the box.
void PopupLine(int y, std::string_view text) {
    OutTextXY(PopupCentreX, y, text);
}

// The box's own "OK" over the borrowed button table; any key or mouse
// button closes it, and the screen and the table come back as they were.
void WaitAndClosePopup(int okY) {
    // Saved before the OK button is made, so that OK does not end up among the panel's buttons
    // when the table is restored.
    SaveButtons();
    MakeButton(185, okY, 20, 'O', "OK");
    ShowMouse();
    WaitKeyOrClick();
    // Hidden again before CloseDialog puts the screen back, so the cursor is not drawn over the
    // restored picture. The caller decides whether it is shown afterwards.
    HideMouse();
    RestoreButtons();
    CloseDialog(PopupX, PopupY);
}

// The pod legend of the ship popup: two columns of catalogue letters with
// their names, "C = Cargo" and so on.
constexpr std::array<std::array<char, 2>, 9> LegendRows{{
    {'C', 'S'},
    {'P', 'I'},
    {'L', 'T'},
    {'M', 'E'},
    {'A', 'B'},
    {'F', 'X'},
    {'O', 'W'},
    {'J', 'K'},
    {'V', 0},
}};
constexpr int LegendLeftWidth = 14;
constexpr int LegendRightWidth = 12;

// Gives an empty text when the catalogue has no such letter, so a row can have one entry alone, as
// the last one does.
std::string LegendEntry(char letter) {
    const PodInfo* pod = FindPod(letter);
    return pod == nullptr ? std::string() : std::string(1, letter) + " = " + pod->LegendName;
}

// Both halves are padded to fixed widths. The popup centres each line, and with lines of equal
// length the two columns stay aligned.
std::string LegendLine(const std::array<char, 2>& row) {
    return PadRight(LegendEntry(row[0]), LegendLeftWidth) +
           PadRight(LegendEntry(row[1]), LegendRightWidth);
}

} // namespace

// Redraws the buttons for one of the two layouts, starbase designer or ship commands, together
// with the parts common to both. Without fullFrame the map and the upper information column are
// left alone, except that the starbase layout paints its scene into the column.
void DrawCommandPanel(bool fullFrame, bool starbaseLayout) {
    CursorHidden hidden;
    // PickZoomCentre works in Xor mode; drawn that way, lines would mix with the old pixels
    // instead of replacing them.
    SetWriteMode(WriteMode::Copy);
    // The table is emptied first, or the keys of the previous layout would still answer to clicks
    // in the same area.
    ClearButtons();
    if (fullFrame) {
        DrawScreenFrame();
    }
    DrawSeparators();
    // Wipes the area the two layouts share, since their buttons differ in size and position.
    FillRect(371, 307, 634, 390, 0);
    if (starbaseLayout) {
        MakeDesignerButtons();
        DrawBaseScene();
    } else {
        MakeButtons(ShipButtons);
    }
    MakeButtons(CommonButtons);
    // A game loaded before its first turn has no moving player yet: the
    // panel then shows no one's summary.
    const int p = Game.CurrentPlayer;
    // The range is checked before p indexes the player records.
    if (p >= 1 && p <= MaxPlayers) {
        DrawJettisonRow(PlayerColour(p));
        DrawPlayerSummary(p);
    } else {
        DrawJettisonRow(7);
        // The five lines that DrawPlayerSummary would fill, blanked so that an earlier summary
        // does not remain.
        for (int y = 425; y <= 465; y += 10) {
            PanelLine(y, "");
        }
    }
}

// Fills the information column for a ship from y 10 to 320. The bands leave no gap, so the lines
// also erase the design report and the base scene that a starbase shows in the same place. Player
// and slot index the records unchecked and must be valid.
void DrawShipInfo(int player, int slot) {
    CursorHidden hidden;
    const ShipRecord& ship = Game.Players[player].Ships[slot];
    const PlayerRecord& owner = Game.Players[player];

    SetColor(PlayerColour(player));
    PanelLine(10, "Player #" + Number(player) + " ship #" + Number(slot));
    PanelLine(20, "Name:  " + std::string(ship.Name.View()));
    // The explicit std::string is needed because both operands would otherwise be character
    // pointers, which cannot be added.
    PanelLine(30, std::string("Crew:  ") + (ship.RobotCrew ? "Robot" : "Human"));
    PanelLine(40, "Class: " + std::string(ShipClassName(ship)));
    PanelLine(50, "Pods:  " + std::string(ship.Pods.View()));
    PanelLine(60, "Cargo: " + Number(ship.Cargo) + " Tons");

    SetColor(DarkPlayerColour(player));
    PanelLine(70, "Money: " + Number(owner.Money) + " Credits");
    PanelLine(80, "");

    // Yellow marks the values at the present load, green those for the empty and the full ship.
    SetColor(14);
    PanelLine(90, "Speed:    " + Number(ShipSpeed(ship, LoadMode::Current)) + " Ly/Week");
    SetColor(2);
    PanelLine(100, "Speed[E]: " + Number(ShipSpeed(ship, LoadMode::Empty)) + " Ly/Week");
    PanelLine(110, "Speed[F]: " + Number(ShipSpeed(ship, LoadMode::Full)) + " Ly/Week");
    SetColor(14);
    PanelLine(120, "Mass:     " + Number(ShipMass(ship, LoadMode::Current)) + " Tons");
    SetColor(2);
    PanelLine(130, "Mass[E]:  " + Number(ShipMass(ship, LoadMode::Empty)) + " Tons");
    PanelLine(140, "Mass[F]:  " + Number(ShipMass(ship, LoadMode::Full)) + " Tons");

    SetColor(14);
    PanelLine(150, "Armor:    " + Number(ship.Armor) + "/" + Number(MaxArmor(ship.Pods)));
    PanelLine(160, "Weap-Val: " + Number(WeaponRating(ship.Pods)));
    PanelLine(170, "Scan:     " + Number(ScanRange(ship)));
    PanelLine(180, "Value:    " + Number(ShipValue(ship)) + " Credits");
    PanelLine(190, "Location: " + Number(ship.LocX) + "," + Number(ship.LocY));
    PanelLine(200, "Dest:     " + Number(ship.DestX) + "," + Number(ship.DestY));
    // The bands overlap where the lines are 5 apart: the later line wins.
    PanelLine(210, "");
    PanelLine(215, "AutoMine: " + YesNo(ship.AutoMine));
    PanelLine(225, "AnyStar:  " + YesNo(ship.AnyStar));
    PanelLine(235, "AnyBase:  " + YesNo(ship.AnyBase));
    // The band above ends at 244 and the next begins at 250; this blank line clears the rows
    // between.
    PanelLine(245, "");
    PanelLine(250, "Cloaked:         " + YesNo(ship.Cloaked));
    // YesNo is padded to 4 so that the mine and torpedo counts stand under each other.
    PanelLine(260, "Mine-Laying:     " + PadRight(YesNo(ship.MineLaying), 4) +
                       "Mines: " + Number(ship.Mines));
    PanelLine(270, "Torpedo-Firing:  " + PadRight(YesNo(ship.TorpedoFiring), 4) +
                       "Torps: " + Number(ship.Torps));
    PanelLine(280, "");
    PanelLine(285, "Flotilla-Leader: " + YesNo(ship.FlotillaLeader));
    PanelLine(295, "Flotilla:        " +
                       (ship.Flotilla < 1 ? std::string("None.") : Number(ship.Flotilla)));
    // The last band ends at 304, so the clearing goes on from 305.
    ClearInfoTail(305, true);
}

// Fills the column down to y 199 and stops there, because the base scene begins at 200; a change
// of the design can thus be shown without redrawing the scene.
void DrawDesignInfo(int player, int baseSlot, const ShipRecord& design) {
    CursorHidden hidden;
    const ShipRecord d = design; // the loop's design is never touched here
    const ShipRecord& base = Game.Players[player].Ships[baseSlot];

    SetColor(PlayerColour(player));
    // The number after the colon is the base's present armour, while the armour further down is
    // the maximum of the design.
    PanelLine(10, "Player #" + Number(player) + " " + std::string(base.Name.View()) + ": " +
                      Number(base.Armor));
    PanelLine(20, "Score: " + Number(PlayerScore(player)));
    PanelLine(30, "Money: " + Number(Game.Players[player].Money));
    PanelLine(40, "");
    PanelLine(50, "Ship under construction:");

    SetColor(7);
    PanelLine(60, "Class:  " + std::string(ShipClassName(d)));
    SetColor(14);
    PanelLine(70, "Speed (empty): " + Number(ShipSpeed(d, LoadMode::Empty)) + " Ly/Week");
    PanelLine(80, "Speed (full):  " + Number(ShipSpeed(d, LoadMode::Full)) + " Ly/Week");
    PanelLine(90, "Mass (empty):  " + Number(ShipMass(d, LoadMode::Empty)) + " Tons");
    PanelLine(100, "Mass (full):   " + Number(ShipMass(d, LoadMode::Full)) + " Tons");
    PanelLine(110, "Weapon Rating: " + Number(WeaponRating(d.Pods)) + " Avg pts/turn");
    PanelLine(120, "");
    PanelLine(130, "Cost:          " + Number(ShipValue(d)) + " Credits");
    PanelLine(140, "Max-Cargo:     " + Number(MaxCargo(d)) + " Tons");
    PanelLine(150, "Armor/Shield:  " + Number(MaxArmor(d.Pods)));
    PanelLine(160, "Scan Range:    " + Number(ScanRange(d)));
    PanelLine(170, "");
    PanelLine(180, "Blast Radius:  " + Number(BlastRadius(d.Pods)));
    PanelLine(190, "Avg Blast:     " + Number(AverageBlast(d.Pods)));
}

// Takes a record rather than a slot, so it serves a design under construction as well as a ship in
// the game. The old picture is cleared first, since a ship with fewer pods may not cover it.
void DrawShipViewBox(const ShipRecord& ship) {
    CursorHidden hidden;
    FillRect(5, 422, 363, 474, 0);
    DrawShipSideView(185, 448, ship.Pods.View(), ship.EngineType == 2, ship.Booster,
                     ship.RobotCrew);
}

void DrawBaseScene() {
    CursorHidden hidden;
    FillRect(372, 200, 634, 306, 0);
    SetWriteMode(WriteMode::Copy);
    SetColor(15);
    Rectangle(375, 209, 630, 299);
    // Dust of the decorative generator: a redraw never moves the game's dice.
    for (int i = 0; i < 100; ++i) {
        // Draws of 0..253 and 0..88 put the dust on x 376..629 and y 210..298, just inside the
        // white frame.
        const int x = 376 + DecorRandom(254);
        const int y = 210 + DecorRandom(89);
        int colour = 0;
        switch (DecorRandom(4)) {
        case 0:
            colour = 7;
            break;
        case 1:
            colour = 8;
            break;
        case 2:
            colour = 15;
            break;
        default:
            // The fourth case draws once more and gives colour 1 or 9.
            colour = 1 + 8 * DecorRandom(2);
            break;
        }
        PutPixel(x, y, colour);
    }
    // Comes after the dust, so that no specks lie on the picture.
    PutImage(475, 235, GameImage(BaseSceneImage), PutMode::Copy);
}

// The strip is cleared before the mode is looked at, so an unknown mode leaves it blank. It ends
// at x 305, short of the scroll button that starts at 307.
void ShowNavMode(int mode) {
    CursorHidden hidden;
    FillRect(6, 368, 305, 376, 0);
    const char* text = nullptr;
    switch (mode) {
    case 0:
        text = "Normal Navigation Mode.";
        break;
    case 1:
        text = "AutoMine Base Select Mode.";
        break;
    case 2:
        text = "Torpedo Targeting Mode.";
        break;
    default:
        return;
    }
    SetColor(7);
    SetTextJustify(HorizJustify::Left, VertJustify::Top);
    OutTextXY(6, 368, text);
}

// Clears a band of its own before printing, so a shorter text leaves nothing of a longer one and
// an empty text works as an eraser. The justification is set each time because the popups change
// it; the colour is the caller's.
void PanelLine(int y, std::string_view text) {
    FillRect(ColumnLeft, y, ColumnRight, y + 9, 0);
    SetTextJustify(HorizJustify::Left, VertJustify::Top);
    // A long name would run over the frame: the line keeps to its column.
    OutTextXY(ColumnLeft, y, text.substr(0, ColumnChars));
}

// The tall form reaches down to 320, over the place of the first designer row at 312, so it suits
// the ship layout, whose buttons begin at 326. The short form stops above the designer.
void ClearInfoTail(int y, bool tall) {
    FillRect(ColumnLeft, y, ColumnRight, tall ? 320 : 306, 0);
}

// Star indexes the records unchecked; ForeignShipAt tests it against 1..MaxStars before the call.
void StarInfoPopup(int star) {
    // Kept here because WaitAndClosePopup shows the cursor and ends with it hidden, whatever it
    // was before.
    const bool wasHidden = MouseHidden();
    HideMouse();
    const StarRecord& s = Game.Stars[star];
    OpenDialog(PopupX, PopupY, 70);
    SetColor(PopupColour);
    SetTextJustify(HorizJustify::Centre, VertJustify::Top);
    PopupLine(122, "Star #" + Number(star));
    PopupLine(132, "Supply: " + Number(s.Supply));
    PopupLine(142, "Location: " + Number(s.StarX) + ", " + Number(s.StarY));
    // Ends the centring that PopupLine relies on before the button is drawn and before control
    // returns to the panel.
    SetTextJustify(HorizJustify::Left, VertJustify::Top);
    WaitAndClosePopup(163);
    if (!wasHidden) {
        ShowMouse();
    }
}

// Shows just the speed, the pods and the starbase mark of a ship, with a legend for the pod
// letters. It makes no visibility test itself; ForeignShipAt passes it ships that OtherShipAt has
// found visible.
void ShipInfoPopup(int player, int slot) {
    const bool wasHidden = MouseHidden();
    HideMouse();
    const ShipRecord& ship = Game.Players[player].Ships[slot];
    OpenDialog(PopupX, PopupY, 150);
    SetColor(PopupColour);
    SetTextJustify(HorizJustify::Centre, VertJustify::Top);
    PopupLine(118, "Player #" + Number(player) + ", Ship #" + Number(slot));
    PopupLine(126, "Speed: " + Number(ShipSpeed(ship, LoadMode::Current)));
    if (ship.IsStarBase) {
        PopupLine(134, "--==[ STARBASE ]==--");
    }
    PopupLine(142, "Pods: " + std::string(ship.Pods.View()));
    // Nine legend rows 8 pixels apart run from 155 to 219, above the OK button at 240.
    int y = 155;
    for (const auto& row : LegendRows) {
        PopupLine(y, LegendLine(row));
        y += 8;
    }
    SetTextJustify(HorizJustify::Left, VertJustify::Top);
    WaitAndClosePopup(240);
    if (!wasHidden) {
        ShowMouse();
    }
}
