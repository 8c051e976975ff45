// The battle view the resolution tests watch: every event written down as one
// line of text, in the order it happened.
#pragma once

#include "rules/resolution/battleview.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Writes every event down as one line of text, for tests:
//   "HideMouse", "ShowFightAt 3 -4", "ShowWorking", "MarkShooter 10 Player #1:  (0)",
//   "ShotLine 180 180 194 180 12", "HitFlash 185 173", "Blast 164 164", "Effect 2",
//   "Pause", "MessagePopup 1 Ship #3 died in a black hole!", "PollGameKeys".
class RecordingBattleView final : public BattleView {
  public:
    std::vector<std::string> Events;
    // What a key pressed during the movement poll does (a test may load a game here).
    std::function<void()> OnPoll;
    // What the player does while a popup waits (the options menu is reachable there too).
    std::function<void()> OnPopup;

    void HideMouse() override;
    void ShowFightAt(int cx, int cy) override;
    void ShowWorking() override;
    void MarkShooter(std::string_view label, int colour) override;
    void ShotLine(int x1, int y1, int x2, int y2, int colour) override;
    void HitFlash(int x, int y) override;
    void Blast(int x, int y) override;
    void Effect(int kind) override;
    void Pause() override;
    void MessagePopup(std::string_view text, int player) override;
    void PollGameKeys() override;
    // Only a poll or a popup with something to do can change the records.
    bool MayReplaceRecords() const override { return OnPoll || OnPopup; }

    // How many events begin with the text.
    int Count(std::string_view prefix) const;
};
