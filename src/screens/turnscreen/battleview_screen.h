// The battle view on the screen: fights, explosions and hazards drawn on the
// zoomed map around them, with the speaker effects, the pauses, the popup
// notices of a human player and the movement step's key poll. A game of
// computers alone is drawn the same way.
//
// The map square at offset (dx, dy) from the fight's centre has its centre
// pixel at (180 + 14 dx, 180 + 14 dy). Marks, lines and pictures are XOR-drawn
// and taken away by drawing them again when their event is over; the view
// goes back to the copy mode after each, so a popup between them draws
// normally.
#pragma once

#include "rules/resolution/battleview.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What one resolution did, as its events told it: the ships and starbases
// lost, and the hazards met.
struct FightLogRecord {
    struct LossRecord {
        int Player = 0;
        std::string Name;
        std::string Class; // "Starbase" for a starbase
    };
    // The turn whose resolution it is.
    int Player = 0;
    std::int32_t Turn = 0;
    std::vector<LossRecord> Losses;
    int Mines = 0;
    int Torpedoes = 0;
    int TorpedoesShotDown = 0;
    int BlackHoles = 0;
    int WormHoles = 0;
};

// The summary of a resolution: a heading, a line per loss in its player's
// order, and the hazards met; at most maxLines (the last says how many more).
std::vector<std::string> FightSummaryLines(const FightLogRecord& log, int maxLines = 14);

class ScreenBattleView : public BattleView {
  public:
    // The events of the current turn's resolution so far (a new turn starts
    // the log afresh at its first event).
    FightLogRecord ResolutionLog() const;

    void HideMouse() override;
    // The zoomed map around the fight (its dust is decorative, so watching
    // never changes the game; only the holes it shows become discovered).
    void ShowFightAt(MapPoint centre) override;
    // (576, 0)-(639, 10) filled with colour 1, "WORKING" at (580, 2) in colour 14.
    void ShowWorking() override;
    // The mining marker (image 3) on the shooter's square, "Player #p:  (turn)"
    // at (6, 6) in the player's colour.
    void OpenFire(ShipSlot shooter, MapPoint at) override;
    // A line between the squares' centres.
    void Shot(ShipSlot shooter, MapPoint from, ShotTarget target, MapPoint to, int colour) override;
    void ShotOver() override;
    // The hit picture (image 2) on the square; a catch sits a pixel higher.
    void Hit(ShipSlot ship, MapPoint at) override;
    void CaughtInBlast(ShipSlot ship, MapPoint at) override;
    void HitOver() override;
    // A lost ship keeps the light of a blast that caught it before.
    void Destroyed(ShipSlot ship, const ShipRecord& record) override;
    // The blast picture (image 38) 16 pixels up and left of the square's centre.
    void Blast(Explosion what, ShipSlot source, MapPoint at) override;
    void BlastOver() override;
    // Fast mode shortens the effects and the pause; with the sound off no tone
    // plays but the timing stays. Random tones are decorative.
    void Effect(EffectKind kind) override;
    void Pause() override;
    void HazardMessage(Hazard hazard, ShipSlot ship, std::string_view text) override;
    // At most one waiting key: F1, F2, F3 go to HandleGameKey, anything else is dropped.
    void PollGameKeys() override;

  private:
    // A picture on the map until its event is over.
    struct Shown {
        enum class Kind { Line, Hit, Blast } What = Kind::Line;
        int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, Colour = 0;
        ShipSlot Ship{};   // the ship a hit lights
        bool Lost = false; // that ship was destroyed since
    };
    // The pixel for a map point, from the pixel of the fight's centre square.
    int ZoomX(int base, MapPoint at) const;
    int ZoomY(int base, MapPoint at) const;
    void Put(const Shown& shown) const;
    void Show(const Shown& shown);
    // Takes the pictures back down to the last one of the kind, that one included.
    void TakeBackTo(Shown::Kind kind);

    // The log, begun afresh when the events come from another turn.
    FightLogRecord& Log();

    MapPoint centre_;
    std::vector<Shown> shown_;
    FightLogRecord log_;
};
