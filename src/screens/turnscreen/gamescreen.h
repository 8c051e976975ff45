// The turn cycle on the screen: the status box of computer-only play, the
// "Combat Complete" wait, the game-over screen and the exit. A human turn
// shows a notice that ends it, until the turn screen takes its place. The
// battle view the game installs is in battleview_screen.h.
#pragma once

#include "rules/core/turncycle.h"

#include <cstdint>
#include <string>

// The status box: player, its starbases and the turn, in large white text.
void DrawTurnStatus();
// "Combat Complete: Click to continue." in the player colour, and the wait.
void WaitCombatComplete();

class GameScreen : public TurnCycleScreen {
  public:
    void BeginGame(bool noHumanLeft) override;
    void DrawTurnStatus() override;
    void RunHumanTurn() override;
    void WaitCombatComplete() override;
    void ShowGameOver(const std::string& winText, std::int16_t winColour) override;
    // Leaves graphics, prints the banner and ends the program.
    void ExitProgram() override;
};

// Installs the screen and a ScreenBattleView and runs the game; does not
// come back unless the screen's ExitProgram does.
void PlayScreenGame(GameScreen& screen);
