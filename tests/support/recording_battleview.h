// The battle view the resolution tests watch: every event written down as one
// line of text, in the order it happened.
#pragma once

#include "rules/resolution/battleview.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Writes every event down as one line of text, for tests:
//   "HideMouse", "ShowFightAt 3 -4", "ShowWorking", "OpenFire 1/1 at 3 -4",
//   "Shot 1/1 at 3 -4 -> ship 2/5 at 4 -4, colour 12" (or "-> torpedo 2/1 at ..."),
//   "ShotOver", "Hit 2/5 at 4 -4", "CaughtInBlast 2/6 at 5 -3", "HitOver",
//   "Destroyed ship 2/5 Test (Yacht)" (or "starbase"), "Blast bombs 2/5 at 4 -4"
//   (or "mine", "torpedo", "torpedo shot down", by owner and ordnance slot),
//   "BlastOver", "Effect 2", "Pause",
//   "Hazard black hole 1/3: Ship #3 died in a black hole!" (or "worm hole"),
//   "PollGameKeys".
class RecordingBattleView final : public BattleView {
  public:
    std::vector<std::string> Events;
    // What a key pressed during the movement poll does (a test may load a game here).
    std::function<void()> OnPoll;
    // What the player does while a hazard's notice waits (the options menu is
    // reachable there too).
    std::function<void()> OnPopup;

    void HideMouse() override;
    void ShowFightAt(MapPoint centre) override;
    void ShowWorking() override;
    void OpenFire(ShipSlot shooter, MapPoint at) override;
    void Shot(ShipSlot shooter, MapPoint from, ShotTarget target, MapPoint to, int colour) override;
    void ShotOver() override;
    void Hit(ShipSlot ship, MapPoint at) override;
    void CaughtInBlast(ShipSlot ship, MapPoint at) override;
    void HitOver() override;
    void Destroyed(ShipSlot ship, const ShipRecord& record) override;
    void Blast(Explosion what, ShipSlot source, MapPoint at) override;
    void BlastOver() override;
    void Effect(EffectKind kind) override;
    void Pause() override;
    void HazardMessage(Hazard hazard, ShipSlot ship, std::string_view text) override;
    void PollGameKeys() override;
    // Only a poll or a popup with something to do can change the records.
    bool MayReplaceRecords() const override { return OnPoll || OnPopup; }

    // How many events begin with the text.
    int Count(std::string_view prefix) const;
};
