// The turn cycle on the screen: the command panel of computer-only play and
// its status box, the human turn, the "Combat Complete" wait, the game-over
// screen and the exit. The battle view the game installs is in
// battleview_screen.h.
#pragma once

#include "rules/game/turncycle.h"
#include "screens/turnscreen/battleview_screen.h"

#include <cstdint>
#include <string>

// The status box: player, its starbases and the turn, in large white text.
void DrawTurnStatus();

class GameScreen : public TurnCycleScreen {
  public:
    void BeginGame(bool noHumanLeft) override;
    void ShowTurnStatus() override;
    // Writes the autosave (unless it is switched off), then the human turn.
    void PlayHumanTurn() override;
    void WaitCombatComplete() override;
    void ShowWinner(const std::string& winText, std::int16_t winColour) override;
    // Leaves graphics, prints the banner and ends the program.
    void QuitProgram() override;

    // The records as a human turn starts, written to AutosavePath() so that
    // a crash loses at most the turn in hand. On unless switched off
    // (--no-autosave).
    void SetAutosave(bool on) { autosave_ = on; }
    // Writes the autosave now. A failure changes nothing and never stops the
    // game; it is said once, on the console and in a note, until a write
    // works again. False when the write failed.
    bool Autosave();

    // The port's additions, drawn over the picture and never into the frame
    // buffer; on unless switched off. The hand-over: with two or more human
    // players, a curtain naming the player before each human turn
    // (--no-handover). The fight's summary: beside "Combat Complete", the
    // losses and hazards of the resolution, also on the console
    // (--no-fight-summary).
    void SetHandOver(bool on) { handOver_ = on; }
    void SetFightSummary(bool on) { fightSummary_ = on; }
    // The view PlayScreenGame installs, which keeps the resolution's log.
    ScreenBattleView& View() { return view_; }

  private:
    void ShowFightSummary();

    bool autosave_ = true;
    bool autosaveFailing_ = false;
    bool handOver_ = true;
    bool fightSummary_ = true;
    ScreenBattleView view_;
};

// True when two or more human players still hold a ship or starbase, the
// current one among them: the turn needs a hand-over.
bool HandOverNeeded();

// Installs the screen and a ScreenBattleView and runs the game; does not
// come back unless the screen's ExitProgram does.
void PlayScreenGame(GameScreen& screen);
