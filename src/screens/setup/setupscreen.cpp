/*
 * Runs the page where a game is set up and then starts play. SettingLines builds a table giving
 * each setting its key, button place, text and action; DrawSetupScreen draws from that table and
 * ActOnKey looks keys up in it, so a line added there is both shown and usable. The choices are
 * written straight into the global Game. RunSetupMenu feeds input to ActOnKey until a key ends the
 * page, and RunSetupScreen then generates a universe, unless a saved game was loaded, before
 * handing over to PlayScreenGame.
 */
#include "screens/setup/setupscreen.h"

#include "screens/setup/options.h"

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "rules/core/console.h"
#include "rules/core/text.h"
#include "rules/files/files.h"
#include "rules/files/savegame.h"
#include "rules/galaxy/generation.h"
#include "screens/assets/assets.h"
#include "screens/startup/startup.h"
#include "screens/startup/title.h"
#include "screens/toolkit/buttons.h"
#include "screens/toolkit/dialogs.h"
#include "screens/toolkit/input.h"
#include "screens/toolkit/sideview.h"
#include "screens/turnscreen/gamescreen.h"

#include <cmath>
#include <iterator>
#include <vector>

namespace {

// Command keys of the buttons that have no letter.
constexpr std::uint8_t KeyRatio1 = 128; // .. 131
// These codes lie above the letters and digits, and their ranges must not overlap: ActOnKey acts
// on the first line whose key matches. The base stats take 140 to 147, the starting ships 161 to
// 170.
constexpr std::uint8_t KeyShot = 140;   // the base stats, in their order on the page
constexpr std::uint8_t KeyDistribution = 147;
constexpr std::uint8_t KeyStartShip1 = 161; // .. 170
// No button carries this code. ActOnKey stores it in place of 'L' after the load dialog, so that
// RunSetupMenu starts the game.
constexpr std::uint8_t KeyLoaded = 254;

constexpr int SmallButton = 10;
constexpr int CommandButton = 60;

std::string Number(std::int32_t value) {
    return IntToText(value);
}

// Steps a value by `step`; above `high` it wraps to `low`.
template <typename T> void Step(T& value, int step, int high, int low) {
    // The sum is made in int, so a narrow T cannot overflow before the test. Starting cash of
    // 150000 plus 5000 exceeds the high limit and becomes 5000. The low limit is used on wrapping
    // only; a smaller value is not raised to it.
    int next = value + step;
    if (next > high) {
        next = low;
    }
    value = static_cast<T>(next);
}

// Steps by a tenth and wraps from 0.9 to 0.1. Rounding to whole tenths each time keeps the error
// of the stored real from adding up: 0.3 gives round(4) / 10 = 0.4, and 0.9 gives 1.0, which
// wraps.
void StepRatio(int player) {
    Real48& ratio = Game.Players[player].CargoShipRatio;
    double next = std::round(ratio.ToDouble() * 10 + 1) / 10;
    if (next > 0.9) {
        next = 0.1;
    }
    ratio = Real48::FromDouble(next);
}

// One line of the page: its button, its text (padded so that a shorter value
// covers a longer old one) and what a click on it changes. Index is the
// player or the starting ship the line is for.
struct SettingLine {
    std::uint8_t Key;
    int ButtonX, ButtonY;
    const char* Label;
    int TextX, TextY;
    int Index = 0;
    int Colour = 14;
    // Plain function pointers, so the lambdas cannot capture anything; the player or ship number
    // reaches them through Index.
    std::string (*Text)(int index) = nullptr;
    // None for the lines that leave the page (instructions, loading).
    void (*Act)(int index) = nullptr;
};

// Builds the table afresh on each call. The texts are functions that read Game when they are
// called, so drawing a line after its action shows the new value.
std::vector<SettingLine> SettingLines() {
    std::vector<SettingLine> lines;
    // Label keeps a bare pointer, so the strings behind it must outlive this call; literals do.
    static const char* const Digits[] = {"1", "2", "3", "4"};
    static const char* const Letters[] = {"A", "B", "C", "D"};
    for (int n = 1; n <= MaxPlayers; ++n) {
        lines.push_back(
            {static_cast<std::uint8_t>('0' + n), 30, 40 + 15 * n, Digits[n - 1], 45, 40 + 15 * n, n,
             PlayerColour(n),
             [](int p) { return "Player#" + Number(p) + ": Team " + Number(Game.Players[p].Team); },
             [](int p) { Step(Game.Players[p].Team, 1, 4, 1); }});
    }
    for (int n = 1; n <= MaxPlayers; ++n) {
        lines.push_back({static_cast<std::uint8_t>('A' + n - 1), 30, 130 + 15 * n, Letters[n - 1],
                         45, 130 + 15 * n, n, PlayerColour(n),
                         [](int p) { return "Player#" + Number(p) + ": " + PlayerKindText(p); },
                         [](int p) { Game.Players[p].IsComputer = !Game.Players[p].IsComputer; }});
    }
    for (int n = 1; n <= MaxPlayers; ++n) {
        lines.push_back({static_cast<std::uint8_t>(KeyRatio1 + n - 1), 30, 220 + 15 * n, "", 45,
                         220 + 15 * n, n, PlayerColour(n),
                         [](int p) {
                             return "Player#" + Number(p) + ": " +
                                    RatioText(Game.Players[p].CargoShipRatio);
                         },
                         StepRatio});
    }
    lines.push_back({'P', 30, 320, "P", 45, 320, 0, 14,
                     [](int) { return "Number of Players:   " + Number(Game.Settings.NumPlayers); },
                     [](int) { Step(Game.Settings.NumPlayers, 1, 4, 2); }});
    lines.push_back({'M', 30, 340, "M", 45, 340, 0, 14,
                     [](int) {
                         return "Starting Cash:       " +
                                PadRight(Number(Game.Settings.StartingCash), 7);
                     },
                     [](int) { Step(Game.Settings.StartingCash, 5000, 150000, 5000); }});
    lines.push_back(
        {'I', 30, 360, "I", 45, 360, 0, 14, [](int) { return std::string("Read Instructions"); }});
    lines.push_back(
        {'L', 30, 380, "L", 45, 380, 0, 14, [](int) { return std::string("Load saved game."); }});

    // The base stats, a line every 20 pixels.
    struct BaseStat {
        std::string (*Text)(int);
        void (*Act)(int);
    };
    const BaseStat stats[] = {
        {[](int) {
             return "Bases can be shot:   " + PadRight(YesNo(Game.Settings.BasesCanBeShot), 5);
         },
         [](int) { Game.Settings.BasesCanBeShot = !Game.Settings.BasesCanBeShot; }},
        {[](int) {
             return "Bases can be bombed: " + PadRight(YesNo(Game.Settings.BasesCanBeBombed), 5);
         },
         [](int) { Game.Settings.BasesCanBeBombed = !Game.Settings.BasesCanBeBombed; }},
        {[](int) {
             return "Bases can fire:      " + PadRight(YesNo(Game.Settings.BasesCanFire), 4) +
                    "(Adds \"MLP\")";
         },
         [](int) { Game.Settings.BasesCanFire = !Game.Settings.BasesCanFire; }},
        {[](int) {
             return "Bases per player:    " + PadRight(Number(Game.Settings.BasesPerPlayer), 5);
         },
         [](int) { Step(Game.Settings.BasesPerPlayer, 1, 5, 1); }},
        {[](int) {
             return "Base Hit Points:     " + PadRight(Number(Game.Settings.BaseHitPoints), 5);
         },
         [](int) { Step(Game.Settings.BaseHitPoints, 10, 150, 50); }},
        {[](int) { return "Base Speed:          " + PadRight(Number(Game.Settings.BaseSpeed), 5); },
         [](int) { Step(Game.Settings.BaseSpeed, 1, 6, 0); }},
        // Padded like the start ships, so that shorter pods leave no stale letters.
        {[](int) { return "Base Pods:           " + PadRight(Game.Settings.BasePods.View(), 9); },
         [](int) { Game.Settings.BasePods = EnterPodSequence("--StarBase Pods--"); }},
        {[](int) {
             return "Base Distribution:   " + DistributionText(Game.Settings.BaseDistribution);
         },
         [](int) { Step(Game.Settings.BaseDistribution, 1, 2, 0); }},
    };
    // Row k answers to key KeyShot + k, so the table needs 147 - 140 + 1 = 8 rows. A new stat
    // means raising KeyDistribution too, which must stay below KeyStartShip1.
    static_assert(std::size(stats) == KeyDistribution - KeyShot + 1);
    for (int k = 0; k <= KeyDistribution - KeyShot; ++k) {
        const BaseStat& stat = stats[static_cast<std::size_t>(k)];
        lines.push_back({static_cast<std::uint8_t>(KeyShot + k), 305, 120 + 20 * k, "", 320,
                         120 + 20 * k, 0, 14, stat.Text, stat.Act});
    }

    for (int k = 1; k <= MaxStartShips; ++k) {
        const bool left = k <= 5;
        // Two columns of five: ship 6 gets 245 + 90 = 335, the same height as ship 1 with 320 +
        // 15.
        const int y = left ? 320 + 15 * k : 245 + 15 * k;
        lines.push_back({static_cast<std::uint8_t>(KeyStartShip1 + k - 1), left ? 305 : 470, y, "",
                         left ? 320 : 485, y, k, 14,
                         [](int ship) {
                             std::string label = "#";
                             label += Number(ship);
                             label += ':';
                             return PadRight(label, 5) +
                                    PadRight(Game.Settings.StartShips[1][ship].Pods.View(), 9);
                         },
                         [](int ship) {
                             // The pods go to every player alike, which is why the line's text can
                             // read player 1's entry for all of them.
                             const PodString pods = EnterPodSequence("--Start Ship Pods--");
                             for (int p = 1; p <= MaxPlayers; ++p) {
                                 Game.Settings.StartShips[p][ship].Pods = pods;
                             }
                         }});
    }
    return lines;
}

void DrawLine(const SettingLine& line) {
    DrawLabel(line.TextX, line.TextY, line.Text(line.Index), line.Colour);
}

void DrawHead() {
    ClearDevice();
    SetFillStyle(FillPattern::Solid, 1);
    Bar(0, 0, 640, 30);
    SetColor(11);
    SetTextJustify(HorizJustify::Centre, VertJustify::Top);
    OutTextXY(320, 8, ProductBannerLine);
    OutTextXY(320, 18, ProductNoticeLine);
    SetTextJustify(HorizJustify::Left, VertJustify::Top);
    BevelBarH(0, 2, 639, 2, 1);
    BevelBarH(0, 477, 639, 477, 1);
    BevelBarV(2, 1, 2, 478, 1);
    BevelBarV(637, 1, 637, 478, 1);
    BevelBarH(4, 2, 635, 2, 1);
    BevelBarH(4, 30, 635, 30, 1);
    BevelBarH(4, 477, 635, 477, 1);
}

void DrawDecoration() {
    DrawShipSideView(450, 70, "PMLASETXI", true, true, true);
    PutImage(30, 430, GameImage(BaseSceneImage), PutMode::Copy);
    PutImage(554, 430, GameImage(BaseSceneImage), PutMode::Copy);
}

// False when the window was closed in it: nothing is loaded, and the page
// takes the close as its Esc.
bool LoadDialog() {
    OpenDialog(60, 110, 80);
    DialogText("Load-Game:", "Enter a number from 1 to 9,", "to select game, or 0 to abort.", 15,
               180);
    // Keys typed before the dialog opened must not count as a slot choice.
    FlushKeyboard();
    // The autosave is the port's: offered in a note, beside the game's words.
    const bool autosave = OfferAutosave();
    std::uint8_t c = 0;
    do {
        c = ReadMenuKey();
        // Esc leaves the dialog only when it stands for closing the window. A plain Esc is neither
        // a digit nor the autosave key, so the loop asks again.
        if (c == KeyEscape && TakeCloseRequest()) {
            CloseDialog(60, 110);
            return false;
        }
    } while ((c < '0' || c > '9') && !(autosave && c == AutosaveKey));
    if (c != '0') {
        DialogText("", "Loading..", "", 11, 180);
        std::string message;
        const std::filesystem::path file =
            c == AutosaveKey ? AutosavePath() : SaveSlotPath(c - '0');
        // A free slot starts a new game, as "0" does; a damaged file, or a
        // folder or a dangling link under the slot's name, is refused and
        // said so first.
        const LoadResult result = LoadGame(file, message);
        // SlotProblem replaces whatever the loader put in message: it is empty for a free slot,
        // which then passes without a warning, and names the fault otherwise.
        if (result == LoadResult::Missing) {
            message = SlotProblem(file);
        }
        if (result == LoadResult::Refused || !message.empty()) {
            ConsoleLine(message);
            // At most 28 characters a line: a longer one runs into the box's rails.
            DialogText("Not a valid saved game:", "a new game starts.", "Press any key.", 12, 180);
            ReadMenuKey();
        }
    }
    CloseDialog(60, 110);
    // True also after "0", a free slot or a refused file. The page ends in all these cases, and
    // RunSetupScreen decides by JustLoaded whether a new universe is needed.
    return true;
}

// Acts on one key of the page; true when the key ends the page's loop.
bool ActOnKey(std::uint8_t& key) {
    for (const SettingLine& line : SettingLines()) {
        // The instruction and load lines have no Act, so their keys fall through to the switch
        // below, as do those of the command buttons.
        if (line.Key == key && line.Act != nullptr) {
            line.Act(line.Index);
            DrawLine(line);
            return false;
        }
    }
    const GameSettings& s = Game.Settings;
    switch (key) {
    case 'G':
        // Random and Clustered bases need two players with at most four bases each.
        if (s.BaseDistribution != 0 && (s.NumPlayers != 2 || s.BasesPerPlayer > 4)) {
            Beep();
            // With the sound off the beep is silent: say why instead.
            if (Game.SoundOff || !SpeakerProblem().empty()) {
                ShowNote("Random and Clustered need 2 players, at most 4 bases each");
            }
            return false;
        }
        return true;
    case 'L':
        // The key is rewritten for the caller: a window closed inside the dialog becomes Esc,
        // which RunSetupMenu takes as quitting.
        key = LoadDialog() ? KeyLoaded : KeyEscape;
        return true;
    case 'I':
    case 'Q':
    case KeyEscape:
        return true;
    default:
        return false;
    }
}

void ShowWorkingBox() {
    SetFillStyle(FillPattern::Solid, 1);
    Bar(250, 200, 390, 220);
    SetColor(14);
    SetTextSize(2);
    SetTextJustify(HorizJustify::Left, VertJustify::Top);
    OutTextXY(264, 202, "WORKING");
    SetTextSize(1);
}

} // namespace

// Clears a black strip of 8 pixels per character and writes on it, starting 3 pixels above y. The
// strip is only as long as the new text, so a shorter text leaves the tail of a longer one
// standing; changing values are therefore padded by those who build them.
void DrawLabel(int x, int y, std::string_view text, int colour) {
    SetFillStyle(FillPattern::Solid, 0);
    Bar(x, y - 3, x + 8 * static_cast<int>(text.size()), y + 5);
    SetColor(colour);
    SetTextJustify(HorizJustify::Left, VertJustify::Top);
    OutTextXY(x, y - 3, text);
}

std::string PlayerKindText(int player) {
    // Both texts are eight characters long, so that either fully covers the other on the page.
    return Game.Players[player].IsComputer ? "Computer" : "Human   ";
}

std::string RatioText(const Real48& ratio) {
    // A ratio stored as k/10 shows k, whatever the rounding of the stored real.
    const auto n = static_cast<std::int32_t>(std::floor(ratio.ToDouble() * 10 + 1e-6));
    // Only the last digit is kept: a ratio of 0.3 gives n = 3, then "03", then "0.3".
    return "0." + RightPart(ZeroPad(n, 2), 1);
}

std::string DistributionText(int value) {
    // Every result fills at least nine characters, the length of "Clustered", so DrawLabel wipes
    // the previous name.
    switch (value) {
    case 0:
        return "Normal   ";
    case 1:
        return "Random   ";
    case 2:
        return "Clustered";
    default:
        return PadRight(IntToText(value), 9);
    }
}

PodString FilterPodSequence(std::string_view typed) {
    static constexpr std::string_view Allowed = "ABCEFIJKLMOPSTVWX+-";
    // The cut to MaxPods comes before the filter, so a character that is dropped afterwards still
    // uses up a place. Typing "ml?p" gives "MLP"; text without an allowed character gives an empty
    // sequence.
    const std::string cut = LeftPart(Trim(UpperText(typed)), MaxPods);
    std::string kept;
    for (char c : cut) {
        if (Allowed.find(c) != std::string_view::npos) {
            kept.push_back(c);
        }
    }
    return PodString(kept);
}

PodString EnterPodSequence(std::string_view title) {
    HideMouse();
    OpenDialog(60, 110, 80);
    // The page's buttons are set aside while the dialog is open and must be restored before
    // returning, since the page goes on using them without a full redraw.
    SaveButtons();
    DialogText(title, "Enter new pod sequence:", "", 15, 183);
    std::string typed;
    InputText(typed, 67, 170, MaxPods, 14, false);
    const PodString result = FilterPodSequence(typed);
    HideMouse();
    RestoreButtons();
    CloseDialog(60, 110);
    ShowMouse();
    return result;
}

void DrawSetupScreen() {
    // The page is drawn again after the instructions, so the old buttons are dropped before the
    // same ones are made anew.
    ClearButtons();
    DrawHead();
    DrawDecoration();

    DrawLabel(20, 40, "Teams:", 15);
    DrawLabel(20, 130, "Players:", 15);
    DrawLabel(20, 220, "Computer CargoShip Ratio:", 15);
    DrawLabel(295, 105, "Base Stats:", 15);
    DrawLabel(320, 270, "  (Both Random and Clustered require", 7);
    DrawLabel(320, 280, "   settings of 2 players and no more", 7);
    DrawLabel(320, 290, "   than 4 bases per player, got it!?)", 7);
    DrawLabel(295, 320, "Starting Ships:", 15);
    for (const SettingLine& line : SettingLines()) {
        MakeButton(line.ButtonX, line.ButtonY, SmallButton, line.Key, line.Label);
        DrawLine(line);
    }
    MakeButton(180, 460, CommandButton, 'Q', "Quit");
    MakeButton(320, 460, CommandButton, 'G', "Start Game");
    MakeButton(460, 460, CommandButton, 'I', "Instructions");
}

// The outer loop redraws the whole page, the inner one handles keys until ActOnKey reports an end.
// Reading the instructions leads back to the outer loop; 'Q' and Esc quit.
SetupChoice RunSetupMenu() {
    for (;;) {
        Game.CurrentPlayer = 0;
        ResetMouse();
        MouseRangeY(479, 0);
        HideMouse();
        DrawSetupScreen();
        ShowMouse();

        std::uint8_t key = 0;
        bool done = false;
        while (!done) {
            ShowMouse();
            std::int16_t x = 0;
            std::int16_t y = 0;
            bool clicked = false;
            GetInputPlain(x, y, clicked, key);
            HideMouse();
            done = ActOnKey(key);
        }
        if (key == 'G' || key == KeyLoaded) {
            return SetupChoice::StartGame;
        }
        if (key != 'I') {
            return SetupChoice::Quit;
        }
        ShowInstructions();
    }
}

void RunSetupScreen() {
    GameScreen screen;
    RunSetupScreen(screen);
}

// Goes straight into the autosaved game, without the setup page or a new universe. The game keys
// and the close handling are installed only once the load has succeeded; on failure the function
// returns false with message as LoadGame left it.
bool RunAutosavedGame(GameScreen& screen, std::string& message) {
    if (LoadGame(AutosavePath(), message) != LoadResult::Loaded) {
        return false;
    }
    InstallGameKeys();
    SetCloseAsEscape(true);
    PlayScreenGame(screen);
    return true;
}

void RunSetupScreen(GameScreen& screen) {
    // From here on Esc, F1, F2 and F3 are the game keys of the options menu.
    InstallGameKeys();
    // Closing the window is Esc from here: the setup page quits, the game asks.
    SetCloseAsEscape(true);
    if (RunSetupMenu() == SetupChoice::Quit) {
        return;
    }
    HideMouse();
    ShowWorkingBox();
    // A loaded game already has its universe, and generating one would overwrite it. The flushes
    // on both sides drop keys pressed before and during the generation, so they do not reach the
    // first turn.
    if (!Game.JustLoaded) {
        FlushKeyboard();
        GenerateUniverse();
        FlushKeyboard();
    }
    PlayScreenGame(screen);
}
