// The turn cycle on the screen: the command panel of computer-only play and
// its status box, the human turn, the "Combat Complete" wait, the game-over
// screen and the exit, and the battle view that shows the resolution.
#pragma once

#include "rules/core/turncycle.h"
#include "rules/resolution/battleview.h"

#include <cstdint>
#include <string>
#include <string_view>

// The status box: player, its starbases and the turn, in large white text.
void DrawTurnStatus();

class GameScreen : public TurnCycleScreen {
  public:
    void BeginGame(bool noHumanLeft) override;
    void ShowTurnStatus() override;
    void PlayHumanTurn() override;
    void WaitCombatComplete() override;
    void ShowWinner(const std::string& winText, std::int16_t winColour) override;
    // Leaves graphics, prints the banner and ends the program.
    void QuitProgram() override;
};

// What the resolution shows: for now the key poll, the popup notices and the
// "WORKING" label; fights are not drawn yet.
class ScreenBattleView : public BattleView {
  public:
    void HideMouse() override;
    void ShowFightAt(int, int) override {}
    void ShowWorking() override;
    void MarkShooter(std::string_view, int) override {}
    void ShotLine(int, int, int, int, int) override {}
    void HitFlash(int, int) override {}
    void Blast(int, int) override {}
    // The speaker effects and the pacing after each shot; the fight itself is
    // drawn once the turn screen's zoomed map is here.
    void Effect(int kind) override;
    void Pause() override;
    void MessagePopup(std::string_view text, int player) override;
    // At most one waiting key: F1, F2, F3 go to HandleGameKey, anything else is dropped.
    void PollGameKeys() override;
};

// Installs the screen and a ScreenBattleView and runs the game; does not
// come back unless the screen's ExitProgram does.
void PlayScreenGame(GameScreen& screen);
