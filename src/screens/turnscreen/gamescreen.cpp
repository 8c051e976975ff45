#include "screens/turnscreen/gamescreen.h"

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "rules/core/state.h"
#include "rules/core/text.h"
#include "rules/ships/fleet.h"
#include "screens/gameover/gameover.h"
#include "screens/startup/startup.h"
#include "screens/toolkit/buttons.h"
#include "screens/toolkit/dialogs.h"
#include "screens/toolkit/input.h"
#include "screens/turnscreen/battleview_screen.h"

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
    SetTextSize(1);
    SetTextJustify(HorizJustify::Left, VertJustify::Top);
}

void WaitCombatComplete() {
    SetColor(PlayerColour(Game.CurrentPlayer));
    SetTextJustify(HorizJustify::Left, VertJustify::Top);
    OutTextXY(6, 346, "Combat Complete: Click to continue.");
    ShowMouse();
    std::int16_t x = 0;
    std::int16_t y = 0;
    bool clicked = false;
    std::uint8_t key = 0;
    GetInput(x, y, clicked, key);
}

void GameScreen::BeginGame(bool noHumanLeft) {
    (void)noHumanLeft; // the command panel comes with the turn screen
    ClearDevice();
    ResetMouse();
    FlushKeyboard();
    StartStarStreaks(10);
}

void GameScreen::DrawTurnStatus() {
    HideMouse();
    ::DrawTurnStatus();
}

void GameScreen::RunHumanTurn() {
    // Until the turn screen is here a human turn gives no orders: a notice
    // ends it (the game keys work, so the game can be saved or loaded).
    const int p = Game.CurrentPlayer;
    HideMouse();
    OpenDialog(60, 110, 80);
    SaveButtons();
    DialogText("Player #" + IntToText(p) + ":", "no orders can be given yet.", "OK ends this turn.",
               PlayerColour(p), 183);
    MakeButton(185, 170, 30, 'O', "OK");
    ShowMouse();
    std::int16_t x = 0;
    std::int16_t y = 0;
    bool clicked = false;
    std::uint8_t key = 0;
    do {
        GetInput(x, y, clicked, key);
    } while (key != 'O' && key != KeyEnter && !Game.JustLoaded);
    HideMouse();
    RestoreButtons();
    CloseDialog(60, 110);
}

void GameScreen::WaitCombatComplete() {
    ::WaitCombatComplete();
}

void GameScreen::ShowGameOver(const std::string& winText, std::int16_t winColour) {
    HideMouse();
    ::ShowGameOver(winText, winColour);
}

void GameScreen::ExitProgram() {
    ::ExitProgram();
}

void PlayScreenGame(GameScreen& screen) {
    // Both are put back however the game ends.
    struct ScreenInstalled {
        TurnCycleScreen& Previous = CurrentTurnCycleScreen();
        ~ScreenInstalled() { SetTurnCycleScreen(&Previous); }
    } installedScreen;
    SetTurnCycleScreen(&screen);
    ScreenBattleView view;
    ScopedBattleView installedView(view);
    RunGame();
}
