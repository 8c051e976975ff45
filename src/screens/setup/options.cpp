#include "screens/setup/options.h"

#include "platform/graphics.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "rules/core/console.h"
#include "rules/core/state.h"
#include "rules/core/text.h"
#include "rules/files/files.h"
#include "rules/files/savegame.h"
#include "rules/game/turncycle.h"
#include "screens/toolkit/input.h"
#include "screens/toolkit/screenstate.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int PanelRight = 150;
constexpr int PanelBottom = 60;

void DrawPanel() {
    SetFillStyle(FillPattern::Solid, 1);
    Bar(0, 0, PanelRight, PanelBottom);
    SetColor(4);
    Rectangle(0, 0, PanelRight, PanelBottom);
}

void PanelText(int x, int y, int colour, std::string_view text) {
    SetColor(colour);
    OutTextXY(x, y, text);
}

// Reads keys until one of `wanted` comes (letters upper-cased). A close of
// the window gives onClose, the key that leaves this panel as Esc would
// (0: the panel has none, and the close waits for the game's next input wait).
std::uint8_t ReadOneOf(std::string_view wanted, std::uint8_t onClose) {
    for (;;) {
        const std::uint8_t c = ReadMenuKey();
        if (c == KeyEscape && onClose != 0 && CloseRequested()) {
            return onClose;
        }
        if (c != 0 && wanted.find(static_cast<char>(c)) != std::string_view::npos) {
            return c;
        }
    }
}

void ShowFailure(std::string_view title, std::string_view line1, std::string_view line2) {
    DrawPanel();
    PanelText(5, 5, 12, title);
    PanelText(5, 15, 11, line1);
    PanelText(5, 25, 11, line2);
    PanelText(5, 45, 14, "Press any key.");
    ReadMenuKey();
}

void QuitQuestion() {
    // This is where a close of the window leads.
    ClearCloseRequest();
    PanelText(5, 10, 14, "Quit to Dos?");
    PanelText(5, 20, 11, "Y or N:");
    if (ReadOneOf("YN", 0) == 'Y') {
        CurrentTurnCycleScreen().QuitProgram();
    }
}

void PlayersMenu() {
    for (;;) {
        DrawPanel();
        SetColor(14);
        OutTextXY(5, 5, "0-Done");
        for (int n = 1; n <= MaxPlayers; ++n) {
            const std::string digit = IntToText(n);
            OutTextXY(5, 5 + 8 * n,
                      digit + "-Player#" + digit + ": " +
                          (Game.Players[n].IsComputer ? "Comp" : "Human"));
        }
        OutTextXY(5, 45, "S-See all:  " + YesNo(Game.Settings.SeeAll));
        const std::uint8_t c = ReadOneOf("01234S", '0');
        if (c == '0') {
            return;
        }
        if (c == 'S') {
            Game.Settings.SeeAll = !Game.Settings.SeeAll;
        } else {
            PlayerRecord& player = Game.Players[c - '0'];
            player.IsComputer = !player.IsComputer;
        }
    }
}

// The slot prompt of the save and load commands: the key, "0" when aborted.
// The load prompt also takes the autosave's key when there is one.
std::uint8_t AskSlot(std::string_view action, bool autosave = false) {
    DrawPanel();
    PanelText(5, 5, 14, "Press 1-9 for " + std::string(action));
    PanelText(5, 15, 14, "slot, or 0 to");
    PanelText(5, 25, 14, "abort.");
    return ReadOneOf(autosave ? std::string_view("0123456789A") : std::string_view("0123456789"),
                     '0');
}

void LoadCommand() {
    const std::uint8_t key = AskSlot("load", OfferAutosave());
    if (key == '0') {
        return;
    }
    DrawPanel();
    PanelText(15, 25, 14, "Loading..");
    std::string message;
    const std::filesystem::path file =
        key == AutosaveKey ? AutosavePath() : SaveSlotPath(key - '0');
    // A free slot simply leaves the game as it is; one that holds what is
    // no file says so, and the game stays as it is too.
    const LoadResult result = LoadGame(file, message);
    if (result == LoadResult::Refused) {
        ConsoleLine(message);
        ShowFailure("Cannot load:", "not a valid", "saved game.");
    } else if (result == LoadResult::Missing) {
        const std::string problem = SlotProblem(file);
        if (!problem.empty()) {
            ConsoleLine(problem);
            ShowFailure("Cannot load:", "the slot holds", "no saved game.");
        }
    }
}

void SaveCommand() {
    const int slot = AskSlot("save") - '0';
    if (slot == 0) {
        return;
    }
    DrawPanel();
    PanelText(15, 25, 14, "Saving...");
    std::string error;
    if (!SaveGame(SaveSlotPath(slot), error)) {
        ConsoleLine("Saving failed: " + error);
        ShowFailure("Save failed:", "the slot keeps", "its old game.");
    }
}

void OptionsMenu() {
    PanelText(2, 2, 14, "Game Options:");
    SetColor(11);
    OutTextXY(5, 12, "S-Save game");
    OutTextXY(5, 20, "L-Load game");
    OutTextXY(5, 28, "R-Resume");
    OutTextXY(5, 36, "P-Players");
    OutTextXY(5, 44, "Q-Quit");
    switch (ReadOneOf("\x1bLPQRS", KeyEscape)) {
    case 'Q':
        CurrentTurnCycleScreen().QuitProgram();
        break;
    case 'P':
        PlayersMenu();
        break;
    case 'L':
        LoadCommand();
        break;
    case 'S':
        SaveCommand();
        break;
    default: // "R" or Esc: back to the game
        break;
    }
}

} // namespace

std::string SlotProblem(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    const fs::path standing = ResolveName(file);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(standing, ec);
    if (ec || status.type() == fs::file_type::not_found) {
        return {};
    }
    const std::string name = "Cannot load " + standing.string() + ": ";
    if (fs::is_directory(standing, ec)) {
        return name + "it is a folder, not a saved game";
    }
    if (fs::is_symlink(status) && !fs::exists(standing, ec)) {
        return name + "it is a link to " + fs::read_symlink(standing, ec).string() +
               ", which does not exist";
    }
    std::string why;
    if (ReadWholeFile(standing, SavedGameSize, &why)) {
        return {}; // readable after all: gone and back since the loader looked
    }
    return name + why;
}

void GameKey(std::uint8_t code) {
    HideMouse();
    const WriteMode mode = GetWriteMode();
    SetWriteMode(WriteMode::Copy);
    SetTextJustify(HorizJustify::Left, VertJustify::Top);
    GetImage(0, 0, PanelRight, PanelBottom, OptionsPanelBuffer);
    DrawPanel();

    switch (code) {
    case GameKeyEscape:
        QuitQuestion();
        break;
    case GameKeyOptions:
        OptionsMenu();
        break;
    case GameKeySound:
        Game.SoundOff = !Game.SoundOff;
        // The original changed it without a sign; the port says so beside the picture.
        if (Game.SoundOff) {
            ShowNote("Sound off");
        } else if (const std::string problem = SpeakerProblem(); !problem.empty()) {
            // The game's sound is on, but nothing here can play it.
            ShowNote("Sound on, but silent (" + problem + ")");
        } else {
            ShowNote("Sound on");
        }
        break;
    case GameKeyFast:
        Game.FastMode = !Game.FastMode;
        ShowNote(Game.FastMode ? "Fast mode on" : "Fast mode off");
        break;
    default:
        break;
    }

    PutImage(0, 0, OptionsPanelBuffer.data(), PutMode::Copy);
    SetWriteMode(mode);
    ShowMouse();
}

void InstallGameKeys() {
    SetGameKeyHandler(GameKey);
}

bool OfferAutosave() {
    const std::filesystem::path file = AutosavePath();
    if (!FileExists(file)) {
        return false;
    }
    std::string note = "A: the autosave";
    // Whose turn it holds, when it reads; a damaged one is refused on loading.
    auto saved = std::make_unique<GameState>();
    std::string problem;
    const auto bytes = ReadWholeFile(file, SavedGameSize);
    if (bytes && DecodeGame(*bytes, *saved, problem)) {
        note += ", turn " + IntToText(saved->TurnNumber) + ", Player#" +
                IntToText(saved->CurrentPlayer);
    }
    ShowNote(note);
    return true;
}
