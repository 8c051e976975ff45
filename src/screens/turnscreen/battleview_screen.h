// The battle view on the screen: fights, explosions and hazards drawn on the
// zoomed map around them, with the speaker effects, the pauses, the popup
// notices of a human player and the movement step's key poll. A game of
// computers alone is drawn the same way.
#pragma once

#include "rules/resolution/battleview.h"

#include <string_view>

class ScreenBattleView : public BattleView {
  public:
    void HideMouse() override;
    // The zoomed map around the fight (its dust is decorative, so watching
    // never changes the game; only the holes it shows become discovered).
    void ShowFightAt(int cx, int cy) override;
    void ShowWorking() override;
    // Marks, lines and pictures are XOR-drawn; the view goes back to the copy
    // mode after each, so a popup between them draws normally.
    void MarkShooter(std::string_view label, int colour) override;
    void ShotLine(int x1, int y1, int x2, int y2, int colour) override;
    void HitFlash(int x, int y) override;
    void Blast(int x, int y) override;
    // The speaker effects and the pacing after each shot.
    void Effect(int kind) override;
    void Pause() override;
    void MessagePopup(std::string_view text, int player) override;
    // At most one waiting key: F1, F2, F3 go to HandleGameKey, anything else is dropped.
    void PollGameKeys() override;
};
