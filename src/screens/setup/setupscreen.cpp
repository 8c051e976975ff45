#include "screens/setup/setupscreen.h"

#include "screens/setup/options.h"

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "rules/core/console.h"
#include "rules/core/savegame.h"
#include "rules/core/text.h"
#include "rules/files/files.h"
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
#include <vector>

namespace {

// Command keys of the buttons that have no letter.
constexpr std::uint8_t KeyRatio1 = 128;   // .. 131
constexpr std::uint8_t KeyShot = 140;     // then bombed, fire, bases, hit points,
constexpr std::uint8_t KeyBasePods = 146; // speed, pods, distribution (147)
constexpr std::uint8_t KeyDistribution = 147;
constexpr std::uint8_t KeyStartShip1 = 161; // .. 170
constexpr std::uint8_t KeyLoaded = 254;

constexpr int SmallButton = 10;
constexpr int CommandButton = 60;

// One line of the page: its button and where its text goes.
struct SettingLine {
    std::uint8_t Key;
    int ButtonX, ButtonY;
    const char* Label;
    int TextX, TextY;
};

std::vector<SettingLine> SettingLines() {
    std::vector<SettingLine> lines;
    static const char* const Digits[] = {"1", "2", "3", "4"};
    static const char* const Letters[] = {"A", "B", "C", "D"};
    for (int n = 1; n <= MaxPlayers; ++n) {
        lines.push_back(
            {static_cast<std::uint8_t>('0' + n), 30, 40 + 15 * n, Digits[n - 1], 45, 40 + 15 * n});
    }
    for (int n = 1; n <= MaxPlayers; ++n) {
        lines.push_back({static_cast<std::uint8_t>('A' + n - 1), 30, 130 + 15 * n, Letters[n - 1],
                         45, 130 + 15 * n});
    }
    for (int n = 1; n <= MaxPlayers; ++n) {
        lines.push_back(
            {static_cast<std::uint8_t>(KeyRatio1 + n - 1), 30, 220 + 15 * n, "", 45, 220 + 15 * n});
    }
    lines.push_back({'P', 30, 320, "P", 45, 320});
    lines.push_back({'M', 30, 340, "M", 45, 340});
    lines.push_back({'I', 30, 360, "I", 45, 360});
    lines.push_back({'L', 30, 380, "L", 45, 380});
    for (int k = 0; k <= KeyDistribution - KeyShot; ++k) {
        lines.push_back(
            {static_cast<std::uint8_t>(KeyShot + k), 305, 120 + 20 * k, "", 320, 120 + 20 * k});
    }
    for (int k = 1; k <= MaxStartShips; ++k) {
        const bool left = k <= 5;
        const int y = left ? 320 + 15 * k : 245 + 15 * k;
        lines.push_back({static_cast<std::uint8_t>(KeyStartShip1 + k - 1), left ? 305 : 470, y, "",
                         left ? 320 : 485, y});
    }
    return lines;
}

std::string Number(std::int32_t value) {
    return IntToText(value);
}

// The text of a line and its colour, padded so that a shorter value covers
// a longer old one.
std::string LineText(std::uint8_t key, int& colour) {
    const GameSettings& s = Game.Settings;
    colour = 14;
    if (key >= '1' && key <= '4') {
        const int n = key - '0';
        colour = PlayerColour(n);
        return "Player#" + Number(n) + ": Team " + Number(Game.Players[n].Team);
    }
    if (key >= 'A' && key <= 'D') {
        const int n = key - 'A' + 1;
        colour = PlayerColour(n);
        return "Player#" + Number(n) + ": " + PlayerKindText(n);
    }
    if (key >= KeyRatio1 && key < KeyRatio1 + MaxPlayers) {
        const int n = key - KeyRatio1 + 1;
        colour = PlayerColour(n);
        return "Player#" + Number(n) + ": " + RatioText(Game.Players[n].CargoShipRatio);
    }
    if (key >= KeyStartShip1 && key < KeyStartShip1 + MaxStartShips) {
        const int k = key - KeyStartShip1 + 1;
        return PadRight("#" + Number(k) + ":", 5) + PadRight(s.StartShips[1][k].Pods.View(), 9);
    }
    switch (key) {
    case 'P':
        return "Number of Players:   " + Number(s.NumPlayers);
    case 'M':
        return "Starting Cash:       " + PadRight(Number(s.StartingCash), 7);
    case 'I':
        return "Read Instructions";
    case 'L':
        return "Load saved game.";
    case KeyShot:
        return "Bases can be shot:   " + PadRight(YesNo(s.BasesCanBeShot), 5);
    case KeyShot + 1:
        return "Bases can be bombed: " + PadRight(YesNo(s.BasesCanBeBombed), 5);
    case KeyShot + 2:
        return "Bases can fire:      " + PadRight(YesNo(s.BasesCanFire), 4) + "(Adds \"MLP\")";
    case KeyShot + 3:
        return "Bases per player:    " + PadRight(Number(s.BasesPerPlayer), 5);
    case KeyShot + 4:
        return "Base Hit Points:     " + PadRight(Number(s.BaseHitPoints), 5);
    case KeyShot + 5:
        return "Base Speed:          " + PadRight(Number(s.BaseSpeed), 5);
    case KeyBasePods:
        // Padded like the start ships, so that shorter pods leave no stale letters.
        return "Base Pods:           " + PadRight(s.BasePods.View(), 9);
    case KeyDistribution:
        return "Base Distribution:   " + DistributionText(s.BaseDistribution);
    default:
        return {};
    }
}

void DrawLine(std::uint8_t key) {
    for (const SettingLine& line : SettingLines()) {
        if (line.Key == key) {
            int colour = 14;
            const std::string text = LineText(key, colour);
            DrawLabel(line.TextX, line.TextY, text, colour);
            return;
        }
    }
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

// Steps a value by `step`; above `high` it wraps to `low`.
template <typename T> void Step(T& value, int step, int high, int low) {
    int next = value + step;
    if (next > high) {
        next = low;
    }
    value = static_cast<T>(next);
}

void StepRatio(int player) {
    Real48& ratio = Game.Players[player].CargoShipRatio;
    double next = std::round(ratio.ToDouble() * 10 + 1) / 10;
    if (next > 0.9) {
        next = 0.1;
    }
    ratio = Real48::FromDouble(next);
}

void LoadDialog() {
    OpenDialog(60, 110, 80);
    DialogText("Load-Game:", "Enter a number from 1 to 9,", "to select game, or 0 to abort.", 15,
               180);
    FlushKeyboard();
    std::uint8_t c = 0;
    do {
        c = ReadMenuKey();
    } while (c < '0' || c > '9');
    if (c != '0') {
        DialogText("", "Loading..", "", 11, 180);
        std::string message;
        // A missing slot starts a new game, as "0" does; a damaged file is
        // refused and said so first.
        if (LoadGame(SaveSlotPath(c - '0'), message) == LoadResult::Refused) {
            ConsoleLine(message);
            DialogText("That file is not a sound", "saved game: a new game starts.",
                       "Press any key.", 12, 180);
            ReadMenuKey();
        }
    }
    CloseDialog(60, 110);
}

// Acts on one key of the page; true when the key ends the page's loop.
bool ActOnKey(std::uint8_t& key) {
    GameSettings& s = Game.Settings;
    if (key >= '1' && key <= '4') {
        Step(Game.Players[key - '0'].Team, 1, 4, 1);
    } else if (key >= 'A' && key <= 'D') {
        PlayerRecord& player = Game.Players[key - 'A' + 1];
        player.IsComputer = !player.IsComputer;
    } else if (key >= KeyRatio1 && key < KeyRatio1 + MaxPlayers) {
        StepRatio(key - KeyRatio1 + 1);
    } else if (key >= KeyStartShip1 && key < KeyStartShip1 + MaxStartShips) {
        const int k = key - KeyStartShip1 + 1;
        const PodString pods = EnterPodSequence("--Start Ship Pods--");
        for (int p = 1; p <= MaxPlayers; ++p) {
            s.StartShips[p][k].Pods = pods;
        }
    } else {
        switch (key) {
        case 'P':
            Step(s.NumPlayers, 1, 4, 2);
            break;
        case 'M':
            Step(s.StartingCash, 5000, 150000, 5000);
            break;
        case KeyShot:
            s.BasesCanBeShot = !s.BasesCanBeShot;
            break;
        case KeyShot + 1:
            s.BasesCanBeBombed = !s.BasesCanBeBombed;
            break;
        case KeyShot + 2:
            s.BasesCanFire = !s.BasesCanFire;
            break;
        case KeyShot + 3:
            Step(s.BasesPerPlayer, 1, 5, 1);
            break;
        case KeyShot + 4:
            Step(s.BaseHitPoints, 10, 150, 50);
            break;
        case KeyShot + 5:
            Step(s.BaseSpeed, 1, 6, 0);
            break;
        case KeyBasePods:
            s.BasePods = EnterPodSequence("--StarBase Pods--");
            break;
        case KeyDistribution:
            Step(s.BaseDistribution, 1, 2, 0);
            break;
        case 'G':
            // Random and Clustered bases need two players with at most four bases each.
            if (s.BaseDistribution != 0 && (s.NumPlayers != 2 || s.BasesPerPlayer > 4)) {
                Beep();
                return false;
            }
            return true;
        case 'L':
            LoadDialog();
            key = KeyLoaded;
            return true;
        case 'I':
        case 'Q':
        case KeyEscape:
            return true;
        default:
            return false;
        }
    }
    DrawLine(key);
    return false;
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

void DrawLabel(int x, int y, std::string_view text, int colour) {
    SetFillStyle(FillPattern::Solid, 0);
    Bar(x, y - 3, x + 8 * static_cast<int>(text.size()), y + 5);
    SetColor(colour);
    SetTextJustify(HorizJustify::Left, VertJustify::Top);
    OutTextXY(x, y - 3, text);
}

std::string PlayerKindText(int player) {
    return Game.Players[player].IsComputer ? "Computer" : "Human   ";
}

std::string RatioText(const Real48& ratio) {
    // A ratio stored as k/10 shows k, whatever the rounding of the stored real.
    const auto n = static_cast<std::int32_t>(std::floor(ratio.ToDouble() * 10 + 1e-6));
    return "0." + RightPart(ZeroPad(n, 2), 1);
}

std::string DistributionText(int value) {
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
        DrawLine(line.Key);
    }
    MakeButton(180, 460, CommandButton, 'Q', "Quit");
    MakeButton(320, 460, CommandButton, 'G', "Start Game");
    MakeButton(460, 460, CommandButton, 'I', "Instructions");
}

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

void RunSetupScreen(GameScreen& screen) {
    // From here on Esc, F1, F2 and F3 are the game keys of the options menu.
    InstallGameKeys();
    if (RunSetupMenu() == SetupChoice::Quit) {
        return;
    }
    HideMouse();
    ShowWorkingBox();
    if (!Game.JustLoaded) {
        FlushKeyboard();
        GenerateUniverse();
        FlushKeyboard();
    }
    PlayScreenGame(screen);
}
