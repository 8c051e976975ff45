// The ship commands' boxes driven by scripted input: what each box shows,
// which keys answer it, what the answer does to the records, and the screen
// and the button table as they were once the box has closed.
#include "screens/turnscreen/shipcommands.h"

#include "rules/core/text.h"
#include "rules/ships/construction.h"
#include "rules/ships/stats.h"
#include "screens/toolkit/dialogs.h"
#include "screens/turnscreen/gamescreen.h"
#include "support/fleet.h"
#include "support/recording_battleview.h"
#include "support/screen_fixture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>

namespace {

// The starbase the ship commands are tried against. Ships placed 3 and 4 points off it count as
// near, while ships placed 5 off along one axis get the refusal, so moving a ship by a single
// point can turn one box into another.
constexpr int BaseX = 10;
constexpr int BaseY = -20;

ShipRecord Design(std::string_view pods) {
    ShipRecord design;
    design.Pods = pods;
    design.EngineType = 1;
    return design;
}

// What the boxes may change.
struct Records {
    // Money is player 1's, BaseArmor belongs to the base in slot 1, and the other ship fields come
    // from slot 2, the first slot free after the base. Cargo, RepairedThisTurn and LocY are not
    // kept here, so a case that cares about them has to check them itself.
    std::int32_t Money;
    std::string Pods;
    std::int16_t Armor, Torps, Mines, LocX, BaseArmor;
    bool InUse, ThirdSlotInUse;
    bool operator==(const Records&) const = default;
};

// The values are matched to the fields of Records by position, so both lists must keep the same
// order. Slots that are not in use are read as well: that is how a purchase shows up as InUse
// going from false to true.
Records Now() {
    const PlayerRecord& p = Game.Players[1];
    return {p.Money,          p.Ships[2].Pods.Str(), p.Ships[2].Armor,
            p.Ships[2].Torps, p.Ships[2].Mines,      p.Ships[2].LocX,
            p.Ships[1].Armor, p.Ships[2].InUse,      p.Ships[3].InUse};
}

// Player 1's starbase in slot 1, a busy screen with two buttons of its own,
// the mouse resting off the box.
class ShipCommandsTest : public ScreenTest {
  protected:
    // The order matters. The records and the screen must be complete before Snapshot(), because
    // everything on the screen at that moment, pattern and buttons included, is what a closed box
    // has to put back. The pattern gives the box something irregular to restore; over a plain
    // screen a lost background could go unnoticed.
    void SetUp() override {
        ScreenTest::SetUp();
        PutStarBase(1, 1, BaseX, BaseY);
        PutStarBase(2, 1, -50, 50);
        Game.Players[1].Money = 100000;
        DrawPattern();
        MakeButton(500, 400, 30, 'E', "EndTurn");
        MakeButton(500, 420, 30, 'B', "Base");
        machine.MouseMove(450, 300);
        Snapshot();
    }

    // A test that draws more on the screen after SetUp() has to call this again, or the later
    // comparison fails on its own drawing.
    void Snapshot() {
        before = Frame();
        buttonsBefore = ButtonTable;
    }
    void ExpectRestored() {
        EXPECT_TRUE(Frame() == before) << "the screen under the box is back";
        EXPECT_TRUE(SameButtons(ButtonTable, buttonsBefore)) << "the screen's buttons are back";
    }
    void PutFrame(const std::vector<std::uint8_t>& frame) {
        std::memcpy(FrameBuffer(), frame.data(), frame.size());
    }
    // The box drawn by hand over the screen as it was before.
    std::vector<std::uint8_t> DrawnBox(int height, const std::array<std::string, 3>& lines,
                                       int bottom) {
        // The screen under test is kept aside and put back at the end, so a caller can build the
        // expected picture without losing the one the command left. The drawing starts from the
        // snapshot, since the box covers only part of the screen and the rest must match too.
        const auto shown = Frame();
        PutFrame(before);
        OpenDialog(60, 110, height);
        DialogText(lines[0], lines[1], lines[2], 15, bottom);
        auto drawn = Frame();
        PutFrame(shown);
        return drawn;
    }
    std::vector<std::uint8_t> DrawnBox(const std::array<std::string, 3>& lines) {
        return DrawnBox(80, lines, 183);
    }
    // Only the row differs between the two sizes of box: 170 in the usual one, 180 in the taller
    // one.
    static void DrawYesNo(int row = 170) {
        DrawButton(120, row, 30, 'Y', "Yes");
        DrawButton(250, row, 30, 'N', "No");
    }
    static void DrawOk() { DrawButton(185, 170, 30, 'O', "OK"); }

    std::vector<std::uint8_t> before;
    ButtonTableRecord buttonsBefore;
};

// Offsets of 3 and -4 keep the ship inside the base's reach. The record is returned by reference
// so that a case can go on to damage or empty the ship in the same statement.
ShipRecord& PutNearShip(std::string_view pods) {
    return PutShip(1, 2, pods, BaseX + 3, BaseY - 4);
}

// ---- what each box shows, and that other keys leave it open ----

enum class Buttons { YesNo, Ok, Field };

// Setup and Command are stored as functions because the table is built before any test runs. The
// records they work on are only laid out by SetUp(), so the calls must wait until the test body.
struct BoxCase {
    const char* Name;
    std::function<void()> Setup;
    std::function<void()> Command;
    std::array<std::string, 3> Lines;
    Buttons Shown;
    bool Tall = false;         // FixStarBase's box
    const char* Answered = ""; // keys that answered an earlier question of the box
};

// GoogleTest finds this by the argument's type and prints the case's name in a failure, in place
// of the raw bytes of the struct.
void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.Name;
}

class BoxShownTest : public ShipCommandsTest, public ::testing::WithParamInterface<BoxCase> {};

// The box is caught while still open. When the scripted input runs out, the command's next wait
// throws ScriptExhausted and leaves the picture and the button table as they stood, ready to be
// compared with a box drawn by hand.
TEST_P(BoxShownTest, ShowsItsLinesAndButtonsAndWaitsForAnAnswer) {
    const BoxCase& c = GetParam();
    c.Setup();
    const Records records = Now();
    machine.Keys(c.Answered);
    // Only a yes/no question can be given stray input. The notices close at any key and the name
    // field would take the characters as text. The 'o' would answer an OK button, and 13 is Enter.
    if (c.Shown == Buttons::YesNo) {
        // Keys and clicks that answer nothing; the screen's own button is not in the box.
        machine.Key('x').Key('o').Key(13).Click(500, 400).Click(185, 150).Click(120, 186);
    }
    // The three checks belong together: the command is waiting, it has consumed every stray key
    // and click, and it has charged or changed nothing before being answered.
    EXPECT_THROW(c.Command(), ScriptExhausted) << "the box is still waiting";
    EXPECT_EQ(machine.ScriptLeft(), 0u);
    EXPECT_TRUE(Now() == records);

    std::vector<std::uint8_t> expected;
    if (c.Tall) {
        expected = DrawnBox(90, c.Lines, 195);
    } else {
        expected = DrawnBox(c.Lines);
    }
    // From here the roles are swapped: the real picture is held in shown, and the expected one
    // goes on the screen so that the buttons or the prompt can be drawn on top of it.
    const auto shown = Frame();
    PutFrame(expected);
    int boxButtons = 0;
    switch (c.Shown) {
    case Buttons::YesNo:
        DrawYesNo(c.Tall ? 180 : 170);
        boxButtons = 2;
        EXPECT_EQ(ButtonTable[1].Hotkey, 'Y');
        EXPECT_EQ(ButtonTable[2].Hotkey, 'N');
        break;
    case Buttons::Ok:
        DrawOk();
        boxButtons = 1;
        EXPECT_EQ(ButtonTable[1].Hotkey, 'O');
        break;
    case Buttons::Field:
        // The name field has no buttons, only a prompt sign in colour 14, so boxButtons stays 0
        // and the loop below expects an entirely inactive table.
        SetColor(14);
        OutTextXY(67, 170, ">");
        break;
    }
    EXPECT_TRUE(Frame() == shown) << "the box as drawn by hand";
    // Exactly the box's own buttons may be active. The screen's two buttons, E and B, must be out
    // of the table's active entries while the box is open, or a click or hotkey could reach them
    // through it.
    for (int i = 1; i <= MaxButtons; ++i) {
        EXPECT_EQ(static_cast<bool>(ButtonTable[i].Active), i <= boxButtons) << i;
    }
}

// Lower-case letters in a pod string are dead pods and '+' is a spent jump pod. The prices are
// worked out for the pods given: "Cab" costs 2500 for its two dead pods, and the answer cases
// below charge the same 2500 whether or not the armour was lowered.
const BoxCase BoxCases[] = {
    {"Repair",
     [] { PutNearShip("Cab").Armor = 5; },
     [] { RepairShip(1, 2); },
     {"Repair cost: 2500", "Repair this ship?", ""},
     Buttons::YesNo},
    {"RepairFiveAway",
     [] { PutShip(1, 2, "Cab", BaseX + 5, BaseY); },
     [] { RepairShip(1, 2); },
     {"", "You aren't near a starbase!", ""},
     Buttons::Ok},
    {"ReloadTorpedoes",
     [] { PutNearShip("OK").Torps = 2; },
     [] { ReloadTorpedoes(1, 2); },
     {"Torp reload cost: 580", "Reload this ship?", ""},
     Buttons::YesNo},
    {"ReloadMines",
     [] { PutNearShip("W").Mines = 3; },
     [] { ReloadMines(1, 2); },
     {"Mine reload cost: 450", "Reload this ship?", ""},
     Buttons::YesNo},
    {"ReloadMinesAway",
     [] { PutShip(1, 2, "W", 40, 40); },
     [] { ReloadMines(1, 2); },
     {"", "You aren't near a starbase!", ""},
     Buttons::Ok},
    {"ReloadJumpPod",
     [] { PutNearShip("J+"); },
     [] { ReloadJumpPod(1, 2); },
     {"Reload one jumper", "for 2000 credits?", ""},
     Buttons::YesNo},
    {"BuyShip",
     [] {},
     [] { BuyShip(1, 1, Design("LC")); },
     {"Ship cost: 6500", "Buy it?", ""},
     Buttons::YesNo},
    {"FixStarBase",
     [] { Game.Players[1].Ships[1].Armor = 40; },
     [] { FixStarBase(1, 1); },
     {"Repair cost: 500 per point.", "Can only repair once per turn.", "Do you wish to proceed?"},
     Buttons::YesNo,
     true},
    {"JettisonPod",
     [] { PutShip(1, 2, "LCW", 30, 30); },
     [] { JettisonPod(1, 2, 2); },
     {"", "Jettison pod #2?", ""},
     Buttons::YesNo},
    {"SelfDestruct",
     [] { PutShip(1, 2, "B", 30, 30); },
     [] {
         // A local view is enough here, since the question is never answered and the command gets
         // no further than its box.
         MapView map;
         SelfDestruct(1, 2, map);
     },
     {"", "Destroy this ship?", ""},
     Buttons::YesNo},
    {"JumpShip",
     [] { PutShip(1, 2, "J", 30, 30); },
     [] { JumpShip(1, 2); },
     {"Use up one jump pod to", "teleport to current", "destination?"},
     Buttons::YesNo},
    {"JumpShipWithBombs",
     [] { PutShip(1, 2, "JB", 30, 30); },
     [] { JumpShip(1, 2); },
     {"This ship has bombs,", "they will detonate.", "Try jump anyway?"},
     Buttons::YesNo},
    {"JumpShipWithBombsAsksAgain",
     [] { PutShip(1, 2, "JB", 30, 30); },
     [] { JumpShip(1, 2); },
     {"Use up one jump pod to", "teleport to current", "destination?"},
     Buttons::YesNo,
     false,
     "y"},
    {"AskNewName",
     [] {},
     [] { AskNewName("Ship Name:"); },
     {"Ship Name:", "Input new name below:", ""},
     Buttons::Field},
};

// GoogleTest builds the test names from these strings, so each Name in the table must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(ShipCommands, BoxShownTest, ::testing::ValuesIn(BoxCases),
                         [](const auto& tc) { return std::string(tc.param.Name); });

TEST_F(ShipCommandsTest, ThePriceIsOfTheDesignGiven) {
    EXPECT_EQ(ShipPrice(Design("LC")), 6500); // the BuyShip box above asks this
}

// ---- the answers ----

struct AnswerCase {
    // Keys must hold exactly the input the command needs. Check receives the records as they were
    // after Setup and before Command, so it can test differences such as the money spent.
    const char* Name;
    std::function<void()> Setup;
    std::function<void()> Command;
    const char* Keys;
    std::function<void(const Records& was)> Check;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.Name;
}

class AnswerTest : public ShipCommandsTest, public ::testing::WithParamInterface<AnswerCase> {};

// The script is strict both ways. If the command asks for one key more than given, ScriptExhausted
// escapes and fails the test; if it asks for fewer, ScriptLeft() is not 0.
TEST_P(AnswerTest, ActsOnTheAnswerAndPutsTheScreenBack) {
    const AnswerCase& c = GetParam();
    c.Setup();
    const Records was = Now();
    machine.Keys(c.Keys);
    c.Command();
    EXPECT_EQ(machine.ScriptLeft(), 0u);
    c.Check(was);
    ExpectRestored();
    EXPECT_TRUE(machine.ToneLog().empty()) << "no error beep";
}

// It has the signature of AnswerCase::Check, so the table can name it directly wherever an answer
// must leave things alone. It sees no more than the fields of Records.
void Unchanged(const Records& was) {
    EXPECT_TRUE(Now() == was);
}

// The jump cases set DestX to 40 with the ship at 30, so a jump made by mistake would show in
// LocX. In NameTyped the two backspaces remove "ze", and the text is then cut at 25 characters:
// "Enterprise of the Lower S" remains and "eas" is dropped.
const AnswerCase AnswerCases[] = {
    {"RepairYes", [] { PutNearShip("Cab").Armor = 5; }, [] { RepairShip(1, 2); }, "y",
     [](const Records& was) {
         // 100000 - 2500 leaves 97500. The dead pods a and b come back as capitals in their old
         // places, and the armour goes from 5 to 19.
         EXPECT_EQ(Now().Money, was.Money - 2500);
         EXPECT_EQ(Now().Pods, "CAB");
         EXPECT_EQ(Now().Armor, 19);
     }},
    {"RepairNo", [] { PutNearShip("Cab").Armor = 5; }, [] { RepairShip(1, 2); }, "n", Unchanged},
    {"RepairWithMoneyExactlyThePrice",
     [] {
         // Having exactly the price is enough. Together with the next case, one credit short, this
         // pins the comparison: 2500 pays and leaves 0, 2499 is turned away.
         PutNearShip("Cab");
         Game.Players[1].Money = 2500;
     },
     [] { RepairShip(1, 2); }, "Y", [](const Records&) { EXPECT_EQ(Now().Money, 0); }},
    // "You can't afford that!" closes at any key.
    {"RepairOneCreditShort",
     [] {
         // The question is still asked with too little money. The 'y' answers it and the 'z'
         // closes the notice that follows, which is why this case needs two keys.
         PutNearShip("Cab").Armor = 5;
         Game.Players[1].Money = 2499;
     },
     [] { RepairShip(1, 2); }, "yz", Unchanged},
    {"NotNearClosesAtAnyKey", [] { PutShip(1, 2, "Cab", BaseX, BaseY + 5); },
     [] { RepairShip(1, 2); }, "q", Unchanged},
    {"TorpedoesYes", [] { PutNearShip("OK").Torps = 2; }, [] { ReloadTorpedoes(1, 2); }, "Y",
     [](const Records& was) {
         EXPECT_EQ(Now().Money, was.Money - 580);
         EXPECT_EQ(Now().Torps, 8);
     }},
    {"MinesNo", [] { PutNearShip("W"); }, [] { ReloadMines(1, 2); }, "N", Unchanged},
    {"JumpPodYes", [] { PutNearShip("+J+"); }, [] { ReloadJumpPod(1, 2); }, "y",
     [](const Records& was) {
         // One purchase restores one jump pod, the first spent one: "+J+" becomes "JJ+" and the
         // last '+' stays.
         EXPECT_EQ(Now().Money, was.Money - 2000);
         EXPECT_EQ(Now().Pods, "JJ+");
     }},
    {"FixStarBaseYes", [] { Game.Players[1].Ships[1].Armor = 40; }, [] { FixStarBase(1, 1); }, "y",
     [](const Records& was) {
         // One point is bought for 500, so 40 becomes 41. The flag is what makes a second attempt
         // in the same turn fail.
         EXPECT_EQ(Now().Money, was.Money - 500);
         EXPECT_EQ(Now().BaseArmor, 41);
         EXPECT_TRUE(Game.Players[1].Ships[1].RepairedThisTurn);
     }},
    {"FixStarBaseNo", [] { Game.Players[1].Ships[1].Armor = 40; }, [] { FixStarBase(1, 1); }, "n",
     Unchanged},
    {"BuyShipYes", [] {}, [] { BuyShip(1, 1, Design("LC")); }, "y",
     [](const Records& was) {
         // The design goes into slot 2, the first free one. Slot 3 must stay empty, which shows
         // that a single answer buys a single ship.
         EXPECT_EQ(Now().Money, was.Money - 6500);
         EXPECT_EQ(Game.Players[1].Ships[2].Pods.View(), "LC");
         EXPECT_FALSE(Now().ThirdSlotInUse);
     }},
    {"BuyShipWithMoneyExactlyThePrice", [] { Game.Players[1].Money = 6500; },
     [] { BuyShip(1, 1, Design("LC")); }, "y",
     [](const Records&) {
         EXPECT_EQ(Now().Money, 0);
         EXPECT_TRUE(Now().InUse);
     }},
    {"BuyShipNo", [] {}, [] { BuyShip(1, 1, Design("LC")); }, "n", Unchanged},
    {"JettisonYes", [] { PutShip(1, 2, "CC", 30, 30).Cargo = 650; }, [] { JettisonPod(1, 2, 2); },
     "y",
     [](const Records&) {
         // Pod numbers start at 1, so 2 is the second C. It turns lower case but keeps its place
         // in the string, and the cargo has to come down with it, here from 650 to 250.
         EXPECT_EQ(Now().Pods, "Cc");
         EXPECT_EQ(Game.Players[1].Ships[2].Cargo, 250);
     }},
    {"JettisonNo", [] { PutShip(1, 2, "CC", 30, 30).Cargo = 650; }, [] { JettisonPod(1, 2, 2); },
     "n",
     [](const Records& was) {
         // Cargo is not among the fields Unchanged() compares, hence the extra line.
         Unchanged(was);
         EXPECT_EQ(Game.Players[1].Ships[2].Cargo, 650);
     }},
    {"JumpNo", [] { PutShip(1, 2, "J", 30, 30).DestX = 40; }, [] { JumpShip(1, 2); }, "n",
     Unchanged},
    // The warning's No ends it: the second question is never asked.
    {"JumpWithBombsNoToTheWarning", [] { PutShip(1, 2, "JB", 30, 30).DestX = 40; },
     [] { JumpShip(1, 2); }, "n", Unchanged},
    {"JumpWithBombsNoToTheQuestion", [] { PutShip(1, 2, "JB", 30, 30).DestX = 40; },
     [] { JumpShip(1, 2); }, "yn", Unchanged},
    {"NameTyped", [] {}, [] { EXPECT_EQ(AskNewName("Ship Name:"), "Enterprise of the Lower S"); },
     "Enterprize\b\bse of the Lower Seas\r", Unchanged},
    {"NameLeftEmpty", [] {}, [] { EXPECT_EQ(AskNewName("Corperation Name:"), ""); }, "\r",
     Unchanged},
};

INSTANTIATE_TEST_SUITE_P(ShipCommands, AnswerTest, ::testing::ValuesIn(AnswerCases),
                         [](const auto& tc) { return std::string(tc.param.Name); });

// ---- the explosions and the jump, with the battle view listening ----

class ShipCommandsViewTest : public ShipCommandsTest {
  protected:
    // The order of these two members is needed: installed holds a reference to view, so view must
    // be built first and destroyed last.
    RecordingBattleView view;
    ScopedBattleView installed{view};
};

// The event list is compared as a whole, so this also shows that an ordinary jump draws no map and
// no blast. One pod pays for it: "JJ" becomes "+J", the first pod being spent.
TEST_F(ShipCommandsViewTest, AJumpLandsOnTheDestinationWithItsSound) {
    ShipRecord& ship = PutShip(1, 2, "JJ", 30, 30);
    ship.DestX = -40;
    ship.DestY = 12;
    machine.Key('y');
    JumpShip(1, 2);
    EXPECT_EQ(ship.LocX, -40);
    EXPECT_EQ(ship.LocY, 12);
    EXPECT_EQ(ship.Pods.View(), "+J");
    EXPECT_EQ(view.Events, std::vector<std::string>{"Effect 4"});
    ExpectRestored();
}

// The first 'y' accepts the warning about the bombs, the second the jump itself. The ship blows up
// where it stands: LocX is still 30 and the jump pod is not marked as spent.
TEST_F(ShipCommandsViewTest, AJumpWithBombsBlowsUpOnTheZoomedMapAfterBothYes) {
    ShipRecord& ship = PutShip(1, 2, "JB", 30, 30);
    ship.DestX = -40;
    machine.Keys("yy");
    JumpShip(1, 2);
    EXPECT_FALSE(ship.InUse);
    EXPECT_EQ(ship.LocX, 30);
    EXPECT_EQ(ship.Pods.View(), "JB");
    EXPECT_EQ(std::count(view.Events.begin(), view.Events.end(), "ShowFightAt 30 30"), 1);
    EXPECT_EQ(view.Count("Blast"), 2);
    // The silent map leaves the screen as it was.
    ExpectRestored();
}

TEST_F(ShipCommandsViewTest, SelfDestructShowsTheBlastAndSaysSo) {
    // The notice will appear on this strip, so it is made plain black first. Snapshot() has to
    // follow the Bar, because the expected picture below is that snapshot with only the text
    // added.
    SetFillStyle(FillPattern::Solid, 0);
    Bar(0, 340, 200, 360);
    Snapshot();
    ShipRecord& ship = PutShip(1, 2, "BBB", -7, 8);
    MapView map{.CentreX = 3, .CentreY = 4};
    // The 'x' must be ignored by the question, the 'y' answers it, and the 'z' closes the notice.
    machine.Key('x').Key('y').Key('z');
    SelfDestruct(1, 2, map);
    EXPECT_EQ(machine.ScriptLeft(), 0u) << "the notice waits for one key";
    EXPECT_FALSE(ship.InUse);
    // The caller's own view is changed, not a copy: it is zoomed and its centre moves from (3, 4)
    // to the ship at (-7, 8).
    EXPECT_TRUE(map.Zoomed);
    EXPECT_EQ(map.CentreX, -7);
    EXPECT_EQ(map.CentreY, 8);
    EXPECT_EQ(view.Events[1], "ShowFightAt -7 8");
    // Each bomb pod makes one wave of two blasts: three B pods give 6 here, and the single B of
    // "JB" above gives 2.
    EXPECT_EQ(view.Count("Blast"), 6) << "three waves";

    // "Ship Destroyed." in the player's colour at (6, 345), the rest as it was.
    const auto shown = Frame();
    PutFrame(before);
    SetColor(PlayerColour(1));
    OutTextXY(6, 345, "Ship Destroyed.");
    EXPECT_TRUE(Frame() == shown);
    EXPECT_TRUE(SameButtons(ButtonTable, buttonsBefore));
}

// The view must be left alone on a No as well, since the map is only moved once the ship is really
// to blow up.
TEST_F(ShipCommandsViewTest, SelfDestructAnsweredNoChangesNothing) {
    PutShip(1, 2, "B", -7, 8);
    MapView map{.CentreX = 3, .CentreY = 4};
    machine.Key('n');
    SelfDestruct(1, 2, map);
    EXPECT_TRUE(Game.Players[1].Ships[2].InUse);
    EXPECT_FALSE(map.Zoomed);
    EXPECT_EQ(map.CentreX, 3);
    EXPECT_TRUE(view.Events.empty());
    ExpectRestored();
}

// ---- refusals without a box ----

TEST_F(ShipCommandsTest, RefusedCommandsOnlyBeep) {
    // A single setup makes all eight fail. "ojb" has dead torpedo, jump and bomb pods and no mine
    // pod, the base has its full armour, and 6499 credits are one short of the 6500 the design
    // costs. No keys are scripted, so a command that opened a box would end in ScriptExhausted.
    const std::function<void()> refused[] = {
        [] { BuyShip(1, 1, Design("LC")); }, // money one short
        [] { ReloadTorpedoes(1, 2); },       // the torpedo pod is dead
        [] { ReloadMines(1, 2); },           // no mine pod
        [] { ReloadJumpPod(1, 2); },         // no spent jump pod
        [] { FixStarBase(1, 1); },           // already whole
        [] { JettisonPod(1, 1, 1); },        // a starbase
        [] { JumpShip(1, 2); },              // a dead jump pod
        [] {
            MapView map;
            SelfDestruct(1, 2, map); // a dead bomb pod
        },
    };
    PutNearShip("ojb").Torps = 0;
    Game.Players[1].Money = 6499;
    const Records was = Now();
    for (const auto& command : refused) {
        // The log is emptied for each command, otherwise the sounds would add up and a silent
        // refusal could hide behind an earlier one. One beep makes three entries, the first at
        // 1000 Hz.
        machine.ClearToneLog();
        command();
        ASSERT_EQ(machine.ToneLog().size(), 3u);
        EXPECT_EQ(machine.ToneLog()[0].Hz, 1000);
    }
    EXPECT_TRUE(Now() == was);
    ExpectRestored();
}

// Only one key is scripted, so the second call must refuse before it asks. The base gains one
// point, 40 to 41, and 500 is taken once.
TEST_F(ShipCommandsTest, FixStarBaseTwiceInATurnBeepsTheSecondTime) {
    Game.Players[1].Ships[1].Armor = 40;
    machine.Key('y');
    FixStarBase(1, 1);
    EXPECT_TRUE(machine.ToneLog().empty());
    FixStarBase(1, 1);
    EXPECT_EQ(machine.ToneLog().size(), 3u);
    EXPECT_EQ(Game.Players[1].Ships[1].Armor, 41);
    EXPECT_EQ(Game.Players[1].Money, 100000 - 500);
    ExpectRestored();
}

// ---- a full ship table ----

class FullTableTest : public ShipCommandsTest {
  protected:
    // The base class puts the starbase in slot 1, and the loop fills the rest up to MaxShips,
    // leaving no slot for a new ship. The notice function is installed by hand here because no
    // game loop is running to do it.
    void SetUp() override {
        ShipCommandsTest::SetUp();
        for (int s = 2; s <= MaxShips; ++s) {
            PutShip(1, s, "L", 30, 30);
        }
        SetNoRoomNotice(SoundNoRoomNotice);
    }
    void TearDown() override {
        // The notice function is global state and would outlive this test, so it is removed before
        // the rest is taken down.
        SetNoRoomNotice(nullptr);
        ShipCommandsTest::TearDown();
    }
};

// The lack of room only comes out after the Yes, so the money may not be taken until a slot has
// been found. The script ends at the notice, which leaves it open for the comparison.
TEST_F(FullTableTest, BuyingShowsThatThereIsNoRoomAndKeepsTheMoney) {
    machine.Key('y');
    EXPECT_THROW(BuyShip(1, 1, Design("LC")), ScriptExhausted);
    EXPECT_EQ(Game.Players[1].Money, 100000);

    // The question's box with its inside cleared, the notice and its lone button.
    const auto shown = Frame();
    PutFrame(DrawnBox({"Ship cost: 6500", "Buy it?", ""}));
    DrawYesNo();
    // The notice reuses the open box: its inside is filled with colour 1, which wipes the question
    // and both buttons but leaves the frame around it. The fill style must be set before Bar(),
    // which paints with the current one.
    SetFillStyle(FillPattern::Solid, 1);
    Bar(65, 115, 305, 185);
    DialogText("", "You don't have any room!", "", 15, 183);
    DrawOk();
    EXPECT_TRUE(Frame() == shown);
    EXPECT_EQ(ButtonTable[1].Hotkey, 'O');
    EXPECT_FALSE(ButtonTable[2].Active);

    // The table's tone (even with the sound off it would sound), then the beep.
    const auto& tones = machine.ToneLog();
    // Two entries belong to the table's tone, 100 Hz and then 0 for silence 55 ms later, and three
    // to the beep that starts at 1000 Hz.
    ASSERT_EQ(tones.size(), 5u);
    EXPECT_EQ(tones[0].Hz, 100);
    EXPECT_EQ(tones[1].Hz, 0);
    EXPECT_EQ(tones[1].Micros - tones[0].Micros, 55'000);
    EXPECT_EQ(tones[2].Hz, 1000);
}

TEST_F(FullTableTest, TheNoticeClosesAtAnyKey) {
    // With the sound off the three entries of the beep disappear and the table's two remain, so
    // that tone does not depend on SoundOff.
    Game.SoundOff = true;
    machine.Key('y').Key('k');
    BuyShip(1, 1, Design("LC"));
    EXPECT_EQ(Game.Players[1].Money, 100000);
    ExpectRestored();
    ASSERT_EQ(machine.ToneLog().size(), 2u) << "the tone alone: the beep is off";
    EXPECT_EQ(machine.ToneLog()[0].Hz, 100);
}

// The game on the screen installs the tone: a full table sounds it during play.
TEST_F(FullTableTest, TheGameOnTheScreenSoundsTheTone) {
    // The function set by SetUp() is removed first, so that a tone heard below can only come from
    // the one PlayScreenGame() installs.
    SetNoRoomNotice(nullptr);
    class FullTableScreen : public GameScreen {
      public:
        void BeginGame(bool) override {
            // The table is already full, so this call finds no slot and sounds the tone. The
            // exception then ends the game from inside, which means the notice function must be
            // taken away on that path too, not just on a normal return.
            NewShip(1, 1, "L", 1, false, false);
            throw ProgramExited();
        }
    } screen;
    Game.SoundOff = true;
    EXPECT_THROW(PlayScreenGame(screen), ProgramExited);
    ASSERT_EQ(machine.ToneLog().size(), 2u);
    EXPECT_EQ(machine.ToneLog()[0].Hz, 100);
    machine.ClearToneLog();
    NewShip(1, 1, "L", 1, false, false);
    EXPECT_TRUE(machine.ToneLog().empty()) << "and takes it away when the game ends";
}

// ---- a game loaded from the options menu while a question waits ----

void LoadAGame(std::uint8_t) {
    Game.JustLoaded = true;
}

// No 'y' or 'n' is scripted: F1 reaches the handler, and the question must then end by itself as a
// No. A Yes would be carried out on records that may by now belong to another game.
TEST_F(ShipCommandsTest, AGameLoadedMeanwhileAnswersNo) {
    PutNearShip("Cab").Armor = 5;
    const Records was = Now();
    SetGameKeyHandler(LoadAGame);
    machine.ExtendedKey(ScanCode::F1);
    RepairShip(1, 2);
    EXPECT_TRUE(Now() == was);
    ExpectRestored();
}

} // namespace
