// The battle view: everything the resolution shows of a fight, an explosion or
// a hazard goes through this one interface, in the order it happens. The turn
// screen draws the events on the zoomed map; a simulation leaves the silent
// view in place. The rules never draw, wait or sound a tone themselves, and
// the view draws only decorative random numbers (DecorRandom), so a seed gives
// the same game whether it is watched or not.
//
// Pixel positions are those of the 640x480 screen with the zoomed map centred
// on the point given to ShowFightAt: the square at offset (dx, dy) from that
// point has its centre pixel at (180 + 14 dx, 180 + 14 dy). Pictures and lines
// are XOR-drawn; each is sent twice, and the second draw removes the first.
//
// The flag that tells the turn cycle a fight was shown (CombatHappened) is the
// turn cycle's own bool, handed by reference to MoveShips, FireWeapons and
// ResolveOrdnance; they only ever set it.
#pragma once

#include <string>
#include <string_view>

class BattleView {
  public:
    virtual ~BattleView() = default;

    // The mouse cursor goes before a fight is drawn and stays hidden for the
    // rest of the resolution.
    virtual void HideMouse() = 0;
    // The zoomed map centred on the map point (cx, cy), drawn in copy mode.
    virtual void ShowFightAt(int cx, int cy) = 0;
    // The "WORKING" label: (576, 0)-(639, 10) filled with colour 1, the word at
    // (580, 2) in colour 14.
    virtual void ShowWorking() = 0;
    // The shooter's mark: the mining marker (image 3) XOR-put at (170, 170) and
    // the label at (6, 6) in the colour.
    virtual void MarkShooter(std::string_view label, int colour) = 0;
    // A line from (x1, y1) to (x2, y2) in the colour.
    virtual void ShotLine(int x1, int y1, int x2, int y2, int colour) = 0;
    // The hit picture (image 2) with its top-left corner at (x, y).
    virtual void HitFlash(int x, int y) = 0;
    // The blast picture (image 38) with its top-left corner at (x, y).
    virtual void Blast(int x, int y) = 0;
    // A speaker effect: 1 hit, 2 shot, 3 blast, 4 jump; other kinds do nothing.
    // Tones and their timing are the view's (see effects.h).
    virtual void Effect(int kind) = 0;
    // The pacing wait after each shot (see ShotPauseMs in effects.h).
    virtual void Pause() = 0;
    // A one-line notice for the player, who must click it away; a computer
    // player gets nothing and nothing waits.
    virtual void MessagePopup(std::string_view text, int player) = 0;
    // The movement step's look at the keyboard, once per moved ship: at most one
    // waiting key is taken, F1, F2 and F3 go to the game-key handler, anything
    // else is dropped. Never waits. The options menu may load a saved game here.
    virtual void PollGameKeys() = 0;
    // Whether PollGameKeys or MessagePopup may hand control to the player,
    // whose options menu can load a saved game over the records. The movement
    // step then counts where the ships stand afresh after each of them.
    virtual bool MayReplaceRecords() const { return true; }
};

// Shows nothing and never waits: simulations, the computer-only benchmark.
class SilentBattleView final : public BattleView {
  public:
    void HideMouse() override {}
    void ShowFightAt(int, int) override {}
    void ShowWorking() override {}
    void MarkShooter(std::string_view, int) override {}
    void ShotLine(int, int, int, int, int) override {}
    void HitFlash(int, int) override {}
    void Blast(int, int) override {}
    void Effect(int) override {}
    void Pause() override {}
    void MessagePopup(std::string_view, int) override {}
    void PollGameKeys() override {}
    bool MayReplaceRecords() const override { return false; }
};

// The view of this thread (each simulated game has its own); nullptr puts the
// silent view back. The caller keeps the view alive while it is installed.
void SetBattleView(BattleView* view);
BattleView& CurrentBattleView();

// Installs a view for the life of the object and puts the previous one back.
class ScopedBattleView {
  public:
    explicit ScopedBattleView(BattleView& view);
    ~ScopedBattleView();
    ScopedBattleView(const ScopedBattleView&) = delete;
    ScopedBattleView& operator=(const ScopedBattleView&) = delete;

  private:
    BattleView* previous_;
};

// Shorthands for the current view's Effect and ShowWorking.
void PlayEffect(int kind);
void ShowWorking();
