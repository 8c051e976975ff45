/*
 * Puts the turn cycle on the screen. PlayScreenGame installs a GameScreen and its battle view for
 * as long as RunGame runs. A human turn writes the autosave, shows the hand-over curtain where one
 * is needed, and then runs the player's commands. After a fight WaitCombatComplete reads the log
 * kept by view_, so the summary needs that same view to be the installed one.
 */
#include "screens/turnscreen/gamescreen.h"

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "platform/seats.h"
#include "rules/core/console.h"
#include "rules/core/state.h"
#include "rules/core/text.h"
#include "rules/files/files.h"
#include "rules/files/savegame.h"
#include "rules/ships/construction.h"
#include "rules/ships/fleet.h"
#include "screens/gameover/gameover.h"
#include "screens/startup/startup.h"
#include "screens/toolkit/buttons.h"
#include "screens/toolkit/curtain.h"
#include "screens/toolkit/dialogs.h"
#include "screens/toolkit/input.h"
#include "screens/turnscreen/battleview_screen.h"
#include "screens/turnscreen/humanturn.h"
#include "screens/turnscreen/panel.h"
#include "screens/turnscreen/shipcommands.h"

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int StatusCentreX = 185;

} // namespace

void DrawTurnStatus() {
    const int p = Game.CurrentPlayer;
    SetFillStyle(FillPattern::Solid, 1);
    Bar(5, 110, 364, 185);
    SetColor(15);
    SetTextSize(2);
    SetTextJustify(HorizJustify::Centre, VertJustify::Top);
    OutTextXY(StatusCentreX, 120, "Player#" + IntToText(p));
    OutTextXY(StatusCentreX, 140, "Bases: " + IntToText(StarBaseCount(p)));
    OutTextXY(StatusCentreX, 160, "Turn: " + IntToText(Game.TurnNumber));
    // Size and justification stay in force for later text, so they go back to small and
    // left-aligned here.
    SetTextSize(1);
    SetTextJustify(HorizJustify::Left, VertJustify::Top);
}

void GameScreen::BeginGame(bool noHumanLeft) {
    ClearDevice();
    ResetMouse();
    // No human turn will draw the panel, so it is drawn once here.
    if (noHumanLeft) {
        DrawCommandPanel(true, true);
    }
    FlushKeyboard();
    StartStarStreaks(10);
}

void GameScreen::ShowTurnStatus() {
    HideMouse();
    DrawTurnStatus();
    // Computers alone: a close of the window is asked about between turns too.
    if (TakeCloseRequest()) {
        HandleGameKey(GameKeyEscape);
    }
}

namespace {

// Starbases stand in the same table as ships, so either keeps a player in the count.
bool HoldsAnything(int p) {
    for (const ShipRecord& ship : Game.Players[p].Ships) {
        if (ship.InUse) {
            return true;
        }
    }
    return false;
}

} // namespace

bool HandOverNeeded() {
    const int current = Game.CurrentPlayer;
    // The range is tested first, so Players is not indexed with a number outside the players in
    // play.
    if (current < 1 || current > PlayersInPlay() || Game.Players[current].IsComputer ||
        !HoldsAnything(current)) {
        return false;
    }
    int humans = 0;
    for (int p = 1; p <= PlayersInPlay(); ++p) {
        if (!Game.Players[p].IsComputer && HoldsAnything(p)) {
            ++humans;
        }
    }
    // The current player is one of those counted, so two means that at least one other human still
    // plays.
    return humans >= 2;
}

void GameScreen::PlayHumanTurn() {
    // Lives to the end of the method, so the autosave, the curtain and the turn all run inside it.
    const SeatTurn seat(Game.CurrentPlayer);
    if (autosave_) {
        // Comes before the first command, so the file holds the records as the turn begins. The
        // result is not needed, as a failed write does not stop the turn.
        Autosave();
    }
    // A player at a remote seat has the privacy curtain of the seats instead.
    if (handOver_ && HandOverNeeded() && !PlaysAtRemoteSeat(Game.CurrentPlayer)) {
        HandOverTo(Game.CurrentPlayer);
    }
    RunHumanTurn();
}

bool GameScreen::Autosave() {
    std::string error;
    if (SaveGame(AutosavePath(), error)) {
        // Lets the next failure be told again: fail, fail, success, fail gives two notes.
        autosaveFailing_ = false;
        return true;
    }
    // Every turn would say it again: once is enough until it works.
    if (!autosaveFailing_) {
        ConsoleLine("vargolex: autosave failed: " + error);
        ShowNote("Autosave failed: see the console");
    }
    autosaveFailing_ = true;
    return false;
}

void GameScreen::WaitCombatComplete() {
    SetColor(PlayerColour(Game.CurrentPlayer));
    SetTextJustify(HorizJustify::Left, VertJustify::Top);
    OutTextXY(6, 346, "Combat Complete: Click to continue.");
    if (fightSummary_) {
        ShowFightSummary();
    }
    ShowMouse();
    std::int16_t x = 0;
    std::int16_t y = 0;
    bool clicked = false;
    std::uint8_t key = 0;
    // The values are not looked at: whatever input ends the wait goes on with the game.
    GetInput(x, y, clicked, key);
    if (fightSummary_) {
        // An empty box replaces the summary, which would otherwise stay over the screens that
        // follow.
        ShowInfoBox({}, 0, 0);
    }
}

void GameScreen::ShowFightSummary() {
    const std::vector<std::string> lines = FightSummaryLines(view_.ResolutionLog());
    OverlayLines shown;
    for (const std::string& line : lines) {
        ConsoleLine(line);
        // A loss in its player's colour, the rest in white.
        std::uint32_t rgb = 0xFFFFFF;
        for (int p = 1; p <= MaxPlayers; ++p) {
            // The colon belongs to the test, as "Player #1" alone would also match a player with
            // more digits. Headings and hazard lines do not begin this way and stay white.
            if (line.starts_with("Player #" + IntToText(p) + ":")) {
                rgb = PlayerCurtain(p).Rgb;
            }
        }
        shown.push_back({line, rgb, 1});
    }
    // Just above the game's own line, over the zoomed map.
    ShowInfoBox(std::move(shown), 2, 343);
}

void GameScreen::ShowWinner(const std::string& winText, std::int16_t winColour) {
    HideMouse();
    ShowGameOver(winText, winColour);
}

void GameScreen::QuitProgram() {
    ExitProgram();
}

void PlayScreenGame(GameScreen& screen) {
    // The guards are undone in reverse order when the function is left: first the tone notice,
    // then the view, then the screen.
    ScopedTurnCycleScreen installedScreen(&screen);
    ScopedBattleView installedView(screen.View());
    // A full ship table sounds on the speaker, even with the sound off.
    struct ToneInstalled {
        ToneInstalled() { SetNoRoomNotice(SoundNoRoomNotice); }
        ~ToneInstalled() { SetNoRoomNotice(nullptr); }
    } installedTone;
    RunGame();
}
