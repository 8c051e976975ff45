// The widget toolkit driven through the headless machine: the input wait's
// results, buttons and their red letters, message boxes that leave the
// screen and the button table as they found them, the text field, the
// streaks, the colour cycle and the beep.
#include "screens/toolkit/curtain.h"
#include "screens/toolkit/dialogs.h"
#include "screens/turnscreen/shipcommands.h"
#include "support/screen_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using Script = std::function<void(HeadlessMachine&)>;

// One row of the table below: the input to play, which wait to call and what that wait must
// return.
struct WaitCase {
    const char* Name;
    // Played after the buttons are drawn and the pointer is parked at (600, 300).
    Script Input;
    bool Plain; // GetInputPlain instead of GetInput
    // Besides letters, 0 stands for a click that hits no command, 255 for a right click off the
    // buttons, 254 for F2 and 27 for Esc or a closed window.
    std::uint8_t Key;
    bool Clicked;
    int X, Y; // expected release point; -1: not checked
};

// gtest finds this function through the namespace of its argument, so it has to stay beside
// WaitCase. It makes a failing case show its name rather than its bytes.
void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.Name;
}

class WaitInputTest : public ScreenTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitInputTest, ReturnsTheKeyOfTheCase) {
    const WaitCase& c = GetParam();
    MakeButton(100, 100, 20, 'R', "Run");
    MakeButton(200, 100, 20, 'S', "Stop");
    MakeButton(300, 100, 20, 0, "Mute"); // drawn, but stands for no key
    MakeButton(400, 100, 20, 'X', "Under");
    MakeButton(410, 100, 20, 'Y', "Over"); // overlaps "Under", registered later
    // The parked pointer is off the buttons. A case that only types a key gets this point back as
    // its position.
    machine.MouseMove(600, 300);
    // Without this the cases that close the window would not be read as Esc.
    SetCloseAsEscape(true);
    c.Input(machine);

    std::int16_t x = -1, y = -1;
    bool clicked = false;
    // No case expects 99, so a wait that returns without setting the key fails.
    std::uint8_t key = 99;
    if (c.Plain) {
        GetInputPlain(x, y, clicked, key);
    } else {
        GetInput(x, y, clicked, key);
    }
    EXPECT_EQ(key, c.Key);
    EXPECT_EQ(clicked, c.Clicked);
    if (c.X >= 0) {
        EXPECT_EQ(x, c.X);
        EXPECT_EQ(y, c.Y);
    }
}

// The point of release decides, not the point of the press: pressed on Run and released on Stop
// gives S. A button covers its centre plus and minus the half width and 5 rows, so (200, 95) is
// still on Stop. "Under" spans 380 to 420 and "Over" 390 to 430, and at 405 the entry registered
// later wins.
const WaitCase WaitCases[] = {
    {"ClickOnButton", [](HeadlessMachine& m) { m.Click(105, 102); }, false, 'R', true, 105, 102},
    {"ClickOnEmptyScreen", [](HeadlessMachine& m) { m.Click(500, 300); }, false, 0, true, 500, 300},
    {"RightClickOnEmptyScreen", [](HeadlessMachine& m) { m.Click(500, 300, MouseRightButton); },
     false, 255, true, 500, 300},
    {"RightClickOnButton", [](HeadlessMachine& m) { m.Click(200, 95, MouseRightButton); }, false,
     'S', true, 200, 95},
    {"PressOnButtonReleaseElsewhere",
     [](HeadlessMachine& m) {
         m.MouseMove(100, 100).MousePress().MouseMove(500, 300).MouseRelease();
     },
     false, 0, true, 500, 300},
    {"PressOnButtonReleaseOnAnother",
     [](HeadlessMachine& m) {
         m.MouseMove(100, 100).MousePress().MouseMove(200, 100).MouseRelease();
     },
     false, 'S', true, 200, 100},
    {"RightPressReleasedOffButtons",
     [](HeadlessMachine& m) {
         // The mouse button matters only off the buttons: a right release there gives 255, a left
         // one 0.
         m.MouseMove(100, 100)
             .MousePress(MouseRightButton)
             .MouseMove(50, 300)
             .MouseRelease(MouseRightButton);
     },
     false, 255, true, 50, 300},
    {"ButtonWithoutCommandKey", [](HeadlessMachine& m) { m.Click(300, 100); }, false, 0, true, 300,
     100},
    {"OverlapHighestEntryWins", [](HeadlessMachine& m) { m.Click(405, 100); }, false, 'Y', true,
     405, 100},
    {"TypedKeyUpperCased", [](HeadlessMachine& m) { m.Key('r'); }, false, 'R', false, 600, 300},
    {"F2InGetInput", [](HeadlessMachine& m) { m.ExtendedKey(ScanCode::F2); }, false, 254, false, -1,
     -1},
    // A dropped extended key is no input at all: the wait goes on to the next.
    {"F2InGetInputPlainIsDropped", [](HeadlessMachine& m) { m.ExtendedKey(ScanCode::F2).Key('k'); },
     true, 'K', false, -1, -1},
    {"ExtendedKeysInGetInputPlainOverAButtonClickNothing",
     [](HeadlessMachine& m) {
         // The pointer rests on Run while the extended keys come in. Had one of them ended the
         // wait as a click, the result would be R; the later click on Stop gives S.
         m.MouseMove(100, 100)
             .ExtendedKey(ScanCode::F2)
             .ExtendedKey(ScanCode::Up)
             .ExtendedKey(ScanCode::F3)
             .Click(200, 100);
     },
     true, 'S', true, 200, 100},
    // The window's close button is Esc: the quit question, then 27.
    {"CloseInGetInputAnsweredNo", [](HeadlessMachine& m) { m.CloseWindow().Key('n'); }, false, 27,
     false, -1, -1},
    {"CloseInGetInputPlain", [](HeadlessMachine& m) { m.CloseWindow(); }, true, 27, false, -1, -1},
    {"EscInGetInputAnsweredNo", [](HeadlessMachine& m) { m.Key(27).Key('n'); }, false, 27, false,
     -1, -1},
    {"EscInGetInputPlain", [](HeadlessMachine& m) { m.Key(27); }, true, 27, false, -1, -1},
};

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Toolkit, WaitInputTest, ::testing::ValuesIn(WaitCases),
                         [](const auto& tc) { return std::string(tc.param.Name); });

TEST_F(ScreenTest, GameKeysActOnlyInTheWaitsThatHandThemOn) {
    std::int16_t x = 0, y = 0;
    bool clicked = false;
    std::uint8_t key = 0;
    machine.ExtendedKey(ScanCode::F2);
    GetInput(x, y, clicked, key);
    EXPECT_TRUE(Game.SoundOff);
    // The plain wait does not end on F2, so an ordinary key has to follow it.
    machine.ExtendedKey(ScanCode::F2).Key('a');
    GetInputPlain(x, y, clicked, key);
    EXPECT_TRUE(Game.SoundOff) << "the setup screen's wait drops F2";
    machine.ExtendedKey(ScanCode::F3);
    GetInput(x, y, clicked, key);
    EXPECT_TRUE(Game.FastMode);
}

TEST_F(ScreenTest, EscAnsweredYesEndsTheProgram) {
    machine.Key(27).Key('y');
    std::int16_t x = 0, y = 0;
    bool clicked = false;
    std::uint8_t key = 0;
    // ProgramExited takes the place of a real exit in this fixture, so the test goes on after the
    // program has ended.
    EXPECT_THROW(GetInput(x, y, clicked, key), ProgramExited);
}

TEST_F(ScreenTest, HeldButtonShowsPressedAndPopsOutAtTheNextWait) {
    MakeButton(100, 100, 20, 'R', "Run");
    machine.MouseMove(100, 100).MousePress().MouseRelease();
    std::int16_t x = 0, y = 0;
    bool clicked = false;
    std::uint8_t key = 0;
    GetInput(x, y, clicked, key);
    // The table counts from 1. The button stays pressed after the release, until the next wait
    // begins.
    EXPECT_TRUE(ButtonTable[1].Pressed);
    // Pressed in: dark grey on the left and top edges, white just inside.
    EXPECT_EQ(Pixel(80, 100), 8);
    EXPECT_EQ(Pixel(100, 95), 8);
    EXPECT_EQ(Pixel(81, 100), 15);
    EXPECT_EQ(Pixel(120, 100), 7);

    // The pointer leaves the button and a plain key ends the wait, so no new press can be what
    // changes the button's look.
    machine.MouseMove(500, 300).Key('a');
    GetInput(x, y, clicked, key);
    EXPECT_FALSE(ButtonTable[1].Pressed);
    EXPECT_EQ(Pixel(80, 100), 15);
    EXPECT_EQ(Pixel(120, 100), 8);
}

TEST_F(ScreenTest, RaisedButtonEdgesAndTheRedLetter) {
    MakeButton(100, 100, 20, 'U', "Thrustr");
    EXPECT_EQ(Pixel(80, 95), 15);  // top-left
    EXPECT_EQ(Pixel(120, 95), 15); // top-right: the top edge is drawn last
    EXPECT_EQ(Pixel(80, 105), 15); // bottom-left: the left edge is drawn last
    EXPECT_EQ(Pixel(120, 105), 8); // bottom-right
    EXPECT_EQ(Pixel(100, 104), 7); // the face
    // No upper-case U: the lower-case u, the fourth character, is red.
    const int left = 100 - 4 * 7;
    const int cell = left + 8 * 3;
    EXPECT_GT(CountColour(cell, 97, cell + 7, 104, 4), 0);
    // The whole face holds no more red than that one cell, so no other letter is coloured.
    EXPECT_EQ(CountColour(80, 95, 120, 105, 4), CountColour(cell, 97, cell + 7, 104, 4));

    MakeButton(300, 100, 20, 'Q', "Thrustr"); // neither case of Q
    EXPECT_EQ(CountColour(280, 95, 320, 105, 4), 0);
    EXPECT_GT(CountColour(280, 95, 320, 105, 0), 0) << "the label is written in black";
}

TEST_F(ScreenTest, ButtonTableLimitsAndRelabel) {
    // One button more than the table holds. The extra one must be dropped and not written past the
    // last entry, MaxButtons.
    for (int i = 0; i < MaxButtons + 1; ++i) {
        AddButton(10, 10, 5, 'A', "A label longer than twelve");
    }
    EXPECT_TRUE(ButtonTable[MaxButtons].Active);
    // A label keeps its first twelve characters.
    EXPECT_EQ(ButtonTable[1].Label.View(), "A label long");

    ClearButtons();
    MakeButton(100, 200, 30, 'C', "Cloak");
    MakeButton(200, 200, 30, 'D', "Other");
    // The button is found by its present label, whatever the case. A key of 0 keeps the old key,
    // while another value replaces it. The second call must therefore look for "uncloak".
    RelabelButton("CLOAK", "Uncloak", 0);
    EXPECT_EQ(ButtonTable[1].Label.View(), "Uncloak");
    EXPECT_EQ(ButtonTable[1].Hotkey, 'C');
    EXPECT_EQ(ButtonTable[2].Label.View(), "Other");
    RelabelButton("uncloak", "Cloak", 'K');
    EXPECT_EQ(ButtonTable[1].Hotkey, 'K');
}

TEST_F(ScreenTest, BevelBarsHaveLightTopAndDarkBottom) {
    // The last argument is the grey reach on either side of the line, and one light and one dark
    // row lie just outside it. For y 20 and 1 that gives 18 and 22; for x 200 and 2 below it gives
    // 197 and 203.
    BevelBarH(10, 20, 100, 20, 1);
    EXPECT_EQ(Pixel(50, 18), 15);
    EXPECT_EQ(Pixel(50, 19), 7);
    EXPECT_EQ(Pixel(50, 21), 7);
    EXPECT_EQ(Pixel(50, 22), 8);
    BevelBarV(200, 10, 200, 100, 2);
    EXPECT_EQ(Pixel(197, 50), 15);
    EXPECT_EQ(Pixel(198, 50), 7);
    EXPECT_EQ(Pixel(202, 50), 7);
    EXPECT_EQ(Pixel(203, 50), 8);
}

TEST_F(ScreenTest, QuestionBoxRestoresScreenAndButtons) {
    // A patterned background makes a pixel that is not put back, or put back in the wrong place,
    // show up in the comparison.
    DrawPattern();
    MakeButton(500, 400, 30, 'E', "EndTurn");
    MakeButton(500, 420, 30, 'B', "Base");
    const auto before = Frame();
    const ButtonTableRecord buttonsBefore = ButtonTable;

    // The order is the one a box needs: save the screen under it, save the button table, then draw
    // and register the box's own buttons. Closing mirrors it with RestoreButtons and CloseDialog,
    // which gets the same corner as OpenDialog.
    OpenDialog(60, 110, 80);
    SaveButtons();
    // The pointer is hidden while the box is drawn and again while it is taken down, and shown
    // only for the wait.
    HideMouse();
    DialogText("Really?", "second line", "third line", 15, 183);
    MakeButton(120, 170, 30, 'Y', "Yes");
    MakeButton(250, 170, 30, 'N', "No");
    EXPECT_EQ(Pixel(65, 150), 1) << "the box panel is blue";
    EXPECT_EQ(Pixel(100, 110), 15) << "the top rail's light edge";
    EXPECT_EQ(Pixel(100, 111), 7);
    EXPECT_EQ(Pixel(100, 114), 8) << "and its dark edge";
    ShowMouse();
    machine.Click(500, 400).Click(250, 170); // the screen's button is not in the box
    std::int16_t x = 0, y = 0;
    bool clicked = false;
    std::uint8_t key = 0;
    // The first click gives neither Y nor N, so the loop waits again and takes the second click,
    // on No.
    do {
        GetInput(x, y, clicked, key);
    } while (key != 'Y' && key != 'N');
    EXPECT_EQ(key, 'N');
    HideMouse();
    RestoreButtons();
    CloseDialog(60, 110);

    EXPECT_EQ(Frame(), before);
    EXPECT_TRUE(SameButtons(ButtonTable, buttonsBefore));
}

// A screen abandoned half-way (a box open, the table borrowed, streaks
// running) leaves nothing for the next one after the reset.
TEST_F(ScreenTest, ResetScreenStateLeavesNothingOfTheLastScreen) {
    MakeButton(500, 400, 30, 'E', "EndTurn");
    OpenDialog(60, 110, 80);
    SaveButtons();
    MakeButton(120, 170, 30, 'Y', "Yes");
    StartStarStreaks(20);
    AnimateStarStreaks(20);

    // The backup must be cleared as well as the table. Otherwise a later RestoreButtons could
    // bring back buttons of the abandoned screen.
    ResetScreenState();
    EXPECT_TRUE(SameButtons(ButtonTable, ButtonTableRecord{}));
    EXPECT_TRUE(SameButtons(ButtonBackup, ButtonTableRecord{}));
    EXPECT_EQ(CycleValue, 0);
    EXPECT_EQ(GameKeys, nullptr);
    for (const StarStreakRecord& s : StarStreaks) {
        EXPECT_FALSE(s.Drawn);
        EXPECT_EQ(s.Step, 0);
    }
    DrawPattern();
    const auto before = Frame();
    CloseDialog(60, 110); // nothing saved any more, so nothing is put back
    EXPECT_EQ(Frame(), before);
}

TEST_F(ScreenTest, MessagePopupRestoresScreenAndButtonsEvenAfterTheOptionsMenu) {
    DrawPattern();
    MakeButton(500, 400, 30, 'E', "EndTurn");
    const auto before = Frame();
    const ButtonTableRecord buttonsBefore = ButtonTable;

    // F1 opens the options menu over the popup; resuming closes both.
    machine.ExtendedKey(ScanCode::F1).Key('r');
    MessagePopup("Ship #3 died in a black hole!", 1);
    // An empty script shows that the r was taken by the menu and that the popup did not need a key
    // of its own.
    EXPECT_EQ(machine.ScriptLeft(), 0u);
    EXPECT_EQ(Frame(), before);
    EXPECT_TRUE(SameButtons(ButtonTable, buttonsBefore));
}

TEST_F(ScreenTest, MessagePopupShowsTheTextInThePlayerColour) {
    // Quitting from inside the popup leaves it on the screen to look at.
    Game.Players[2].IsComputer = false;
    machine.Key(27).Key('y');
    EXPECT_THROW(MessagePopup("Hello", 2), ProgramExited);
    EXPECT_EQ(Pixel(40, 150), 1) << "the panel";
    EXPECT_EQ(Pixel(100, 135), 15) << "the top rail's light edge";
    // "Hello" is five characters of 8 pixels centred on x 185, so it covers columns 165 to 204.
    const int left = 185 - 4 * 5;
    EXPECT_GT(CountColour(left, 150, left + 39, 157, PlayerColour(2)), 0);
    // The same count over the whole box shows that the player's colour is used for the text and
    // for nothing else.
    EXPECT_EQ(CountColour(35, 135, 334, 174, PlayerColour(2)),
              CountColour(left, 150, left + 39, 157, PlayerColour(2)));
}

TEST_F(ScreenTest, MessagePopupForAComputerPlayerDoesNothing) {
    DrawPattern();
    const auto before = Frame();
    MessagePopup("Nobody reads this", 2); // player 2 is a computer by default
    EXPECT_EQ(Frame(), before);
    // The clock has not moved, so the popup did not wait for input either.
    EXPECT_EQ(machine.VirtualMicros(), 0);
}

// One row for the text field: the keys to type, with the one that ends the field, and the text
// that must come out.
struct InputCase {
    const char* Name;
    std::string Keys;
    bool UpperCase;
    std::string Expected;
};

void PrintTo(const InputCase& c, std::ostream* os) {
    *os << c.Name;
}

class InputTextTest : public ScreenTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(InputTextTest, GivesTheTypedText) {
    const InputCase& c = GetParam();
    machine.Keys(c.Keys);
    // The field starts empty whatever the string held before, which the case with only Enter
    // proves by its empty result.
    std::string text = "old";
    // The arguments after the text are the position, the greatest length of 9, the colour 14 and
    // whether letters are turned into capitals.
    InputText(text, 67, 170, 9, 14, c.UpperCase);
    EXPECT_EQ(text, c.Expected);
}

// Ctrl-N (0x0e) ends the field as Enter does, while Tab and Esc are dropped without ending it.
// When adding a case, mind that a hex escape swallows following hex digits: "\x18xy" works because
// x is not one.
const InputCase InputCases[] = {
    {"TenthKeyIgnored", "abcdefghij\r", false, "abcdefghi"},
    {"BackspaceErases", "abc\bd\r", false, "abd"},
    {"BackspaceAtStartDoesNothing", "\b\bab\r", false, "ab"},
    {"CtrlXErasesAll", "abc\x18xy\r", false, "xy"},
    {"EmptyEnter", "\r", false, ""},
    {"CtrlNEnds", "ab\x0e", false, "ab"},
    {"UpperCased", "ab c\r", true, "AB C"},
    {"ControlCodesIgnored", "a\tb\x1b\r", false, "ab"},
};

INSTANTIATE_TEST_SUITE_P(Toolkit, InputTextTest, ::testing::ValuesIn(InputCases),
                         [](const auto& tc) { return std::string(tc.param.Name); });

TEST_F(ScreenTest, InputTextDrawsAndErasesOnTheBoxBlue) {
    SetFillStyle(FillPattern::Solid, 1);
    // The field erases by painting in blue, so the box under it has to be blue for the check
    // below.
    Bar(60, 160, 300, 190);
    machine.Keys("abc\b\r");
    std::string text;
    InputText(text, 67, 170, 9, 14, false);
    EXPECT_EQ(text, "ab");
    EXPECT_GT(CountColour(67, 170, 74, 177, 14), 0) << "the prompt";
    EXPECT_GT(CountColour(75, 170, 82, 177, 14), 0) << "the a";
    // Cells are 8 pixels wide from x 67: the prompt, then a at 75, b at 83 and c at 91. An erased
    // cell is blue in all its 8 * 8 = 64 pixels.
    EXPECT_EQ(CountColour(91, 170, 98, 177, 1), 64) << "the erased c";
}

TEST_F(ScreenTest, ExtendedKeyTypesNothingInAField) {
    // F1's scan code is ";" and PgDn's is "Q": neither may become a character.
    machine.Key('a').ExtendedKey(ScanCode::F1).ExtendedKey(ScanCode::PageDown).Key('\r');
    std::string text;
    InputText(text, 67, 170, 9, 14, true);
    EXPECT_EQ(text, "A");
}

TEST_F(ScreenTest, WaitKeyOrClickDropsTheKey) {
    machine.Key('z');
    WaitKeyOrClick();
    EXPECT_FALSE(KeyPressed());
    // The press is scripted without a release, so a wait that wanted the release would not return
    // here.
    machine.MouseMove(10, 10).MousePress();
    WaitKeyOrClick();
    EXPECT_EQ(machine.MouseButtons(), MouseLeftButton) << "the release is not awaited";
}

TEST_F(ScreenTest, BeepPlaysTwoTonesUnlessTheSoundIsOff) {
    Beep();
    const auto& log = machine.ToneLog();
    // Two tones and the silence after them. The times between the entries give 50 ms for the first
    // tone and 100 ms for the second.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].Hz, 1000);
    EXPECT_EQ(log[1].Hz, 500);
    EXPECT_EQ(log[2].Hz, 0);
    EXPECT_EQ(log[1].Micros - log[0].Micros, 50'000);
    EXPECT_EQ(log[2].Micros - log[1].Micros, 100'000);

    machine.ClearToneLog();
    Game.SoundOff = true;
    const auto start = machine.VirtualMicros();
    Beep();
    EXPECT_TRUE(machine.ToneLog().empty());
    // With the sound off the pauses are left out too, so a beep takes no time.
    EXPECT_EQ(machine.VirtualMicros(), start);
}

// Whenever the speaker is silent, a beep of the game flashes the window's
// border instead (the machine's bell, never in the frame); the tones and
// their timing stay as they were. The no-room tone sounds even with the
// sound off, so only a speaker that cannot sound flashes it.
TEST_F(ScreenTest, ASilentSpeakerRingsTheVisualBell) {
    // SoundOff is the player's switch in the game, Problem is why the machine's speaker cannot
    // sound, and BellOn allows the flash. Bells and Tones are the counts expected from one call of
    // Sound.
    struct Case {
        const char* Name;
        std::function<void()> Sound;
        bool SoundOff;
        const char* Problem;
        bool BellOn;
        int Bells;
        std::size_t Tones;
    };
    // A Beep makes three log entries, the no-room notice two. A speaker problem leaves the entries
    // as they are and adds a bell, unless the bell is switched off. The player's switch takes the
    // Beep's entries away but not those of the notice.
    const Case cases[] = {
        {"Beep, sound on", Beep, false, "", true, 0, 3},
        {"Beep, sound off", Beep, true, "", true, 1, 0},
        {"Beep, --nosound", Beep, false, "--nosound", true, 1, 3},
        {"Beep, no device, bell switched off", Beep, false, "no sound device", false, 0, 3},
        {"no room, sound off", SoundNoRoomNotice, true, "", true, 0, 2},
        {"no room, no device", SoundNoRoomNotice, false, "no sound device", true, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new machine starts with no bells and an empty tone log, so the counts of one case do
        // not run into the next.
        HeadlessMachine fresh;
        SetMachine(&fresh);
        ASSERT_TRUE(SetGraphMode(VideoMode::Ega640x480));
        DrawPattern();
        const auto frame = Frame();
        Game.SoundOff = c.SoundOff;
        fresh.SetSpeakerProblem(c.Problem);
        fresh.SetVisualBell(c.BellOn);
        c.Sound();
        EXPECT_EQ(fresh.Bells(), c.Bells);
        EXPECT_EQ(fresh.ToneLog().size(), c.Tones);
        EXPECT_EQ(Frame(), frame);
        // The fixture's machine goes back in before the local one is destroyed at the end of this
        // round.
        SetMachine(&machine);
    }
}

// Closing the window ends a text field as Enter would, and the next wait
// asks the quit question.
TEST_F(ScreenTest, ClosingTheWindowEndsATextFieldThenAsks) {
    SetCloseAsEscape(true);
    machine.Keys("ab").CloseWindow().Key('c');
    std::string text;
    InputText(text, 67, 170, 9, 14, false);
    EXPECT_EQ(text, "ab");
    // The field does not use up the close request; it stays set for the next wait to act on.
    EXPECT_TRUE(CloseRequested());
    // This key is scripted after the field has ended. GetInput throws away the waiting c first, so
    // the n is what answers the question.
    machine.Key('n');
    std::int16_t x = 0, y = 0;
    bool clicked = false;
    std::uint8_t key = 0;
    GetInput(x, y, clicked, key);
    EXPECT_EQ(key, KeyEscape) << "the quit question, answered N";
    EXPECT_EQ(machine.ScriptLeft(), 0u) << "the c was flushed by the wait";
}

// The hand-over curtain stays until a click or a key, which the game never
// gets: the keyboard is empty and the button up when it is gone. A close
// takes it down and asks the quit question.
TEST_F(ScreenTest, TheHandOverCurtainTakesItsClickOrKeyAndAClose) {
    SetCloseAsEscape(true);
    DrawPattern();
    const auto frame = Frame();
    // The blanks around the name are there to be trimmed: the curtain must show "Kestrel Lines".
    Game.Players[3].CorpName = "  Kestrel Lines ";
    // Two ways to lift the curtain. In the second the button is held for 300 ms, and HandOverTo
    // must not return before it is up, or the next screen would see it pressed.
    for (const auto& lift : std::vector<std::function<void()>>{
             [&] { machine.Key('d'); },
             [&] { machine.MousePress().Wait(300).MouseRelease(); },
         }) {
        lift();
        HandOverTo(3);
        EXPECT_EQ(machine.ScriptLeft(), 0u);
        EXPECT_TRUE(machine.Curtain().empty());
        EXPECT_FALSE(KeyPressed());
        EXPECT_EQ(machine.MouseButtons(), 0);
    }
    // Curtains() keeps those shown so far, one for each round, while Curtain() gives the one that
    // is up now.
    ASSERT_EQ(machine.Curtains().size(), 2u);
    EXPECT_EQ(machine.Curtains()[0][0].Text, "Player #3");
    EXPECT_EQ(machine.Curtains()[0][1].Text, "Kestrel Lines");
    EXPECT_EQ(machine.Curtains()[0][0].Rgb, PlayerCurtain(3).Rgb);
    EXPECT_EQ(Frame(), frame) << "the curtain is the machine's, never in the frame";

    machine.CloseWindow().Wait(500).Key('y');
    EXPECT_THROW(HandOverTo(3), ProgramExited);
    EXPECT_TRUE(machine.Curtain().empty()) << "taken down before the question";
}

TEST_F(ScreenTest, ColourCycleRunsOneToSixtyThree) {
    std::vector<int> seen;
    for (int i = 0; i < 65; ++i) {
        AnimateStarStreaks(5);
        seen.push_back(CycleValue);
        ASSERT_EQ(GetPaletteRegister(6), CycleValue);
    }
    // The first step gives 1, the 63rd gives 63 and the 64th goes back to 1. The value 0 is only
    // the state after a reset and is not part of the cycle.
    EXPECT_EQ(seen.front(), 1);
    EXPECT_EQ(seen[62], 63);
    EXPECT_EQ(seen[63], 1);
    EXPECT_EQ(seen[64], 2);
}

TEST_F(ScreenTest, StreaksStayInTheShipViewBoxAndNeverOverThePicture) {
    SetFillStyle(FillPattern::Solid, 12);
    Bar(150, 430, 220, 465); // the ship picture
    StartStarStreaks(10);
    for (int i = 0; i < 200; ++i) {
        AnimateStarStreaks(10);
    }
    // Both corners are included, so the block is 71 pixels wide and 36 high. A single streak drawn
    // over it would lower the count.
    EXPECT_EQ(CountColour(150, 430, 220, 465, 12), 71 * 36);
    for (const StarStreakRecord& s : StarStreaks) {
        EXPECT_GE(s.X, 0);
        EXPECT_LE(s.X, 365);
        EXPECT_GE(s.Y, 422);
        EXPECT_LE(s.Y, 473);
        EXPECT_GE(s.Step, 1);
        // A drawn streak's record must agree with the screen.
        if (s.Drawn) {
            EXPECT_EQ(Pixel(s.X, s.Y), s.Colour);
        }
    }
    // Nothing strays outside the box.
    EXPECT_EQ(CountColour(0, 0, 639, 421, 0), 640 * 422);
    // Above the box lie rows 0 to 421 and beside it columns 366 to 639, 274 wide, in rows 422 to
    // 479, 58 high. Both areas must still be black.
    EXPECT_EQ(CountColour(366, 422, 639, 479, 0), 274 * 58);
}

TEST_F(ScreenTest, AnimatedWaitMovesTheStreaksOncePerTick) {
    StartStarStreaks(10);
    machine.Wait(1000).Key('a');
    std::int16_t x = 0, y = 0;
    bool clicked = false;
    std::uint8_t key = 0;
    GetInputAnimated(x, y, clicked, key, 10);
    EXPECT_EQ(key, 'A');
    // About 18 ticks in a second of waiting.
    EXPECT_GE(CycleValue, 17);
    EXPECT_LE(CycleValue, 20);
}

} // namespace
