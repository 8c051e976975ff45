// The battle view: everything the resolution shows of a fight, an explosion or
// a hazard goes through this one interface, as events in map terms and in the
// order they happen. The turn screen draws them on the zoomed map; a
// simulation leaves the silent view in place. The rules never draw, wait or
// sound the speaker themselves, and the view draws only decorative random
// numbers (DecorRandom), so a seed gives the same game watched or not.
//
// A shot, a hit and a blast last until their Over event: a shot until it is
// resolved, a hit until its damage is dealt (a wreck's bombs included), a
// blast until it has passed. A ship caught in a blast that survives it stays
// caught until the blast is over.
//
// The flag that tells the turn cycle a fight was shown (CombatHappened) is the
// turn cycle's own bool, handed by reference to MoveShips, FireWeapons and
// ResolveOrdnance; they only ever set it.
#pragma once

#include "rules/core/geometry.h"
#include "rules/core/state.h"

#include <string_view>

// What a shot is aimed at: a ship or starbase, or a torpedo (its owner and
// ordnance slot).
struct ShotTarget {
    bool Torpedo = false;
    ShipSlot Slot;
};

// What blows up: the bombs of a ship (Source: the ship), a mine or a torpedo
// at its target, or a torpedo shot down (Source: the owner and ordnance slot).
enum class Explosion { Bombs, Mine, Torpedo, TorpedoShotDown };

// The speaker effects of a fight, by their numbers in the game.
enum class EffectKind { Hit = 1, Shot = 2, Blast = 3, Jump = 4 };

// The space hazards a ship can meet on its own.
enum class Hazard { BlackHole, WormHole };

class BattleView {
  public:
    virtual ~BattleView() = default;

    // The mouse cursor goes before a fight is drawn and stays hidden for the
    // rest of the resolution.
    virtual void HideMouse() = 0;
    // A fight, an explosion or an engagement shown around the map point.
    virtual void ShowFightAt(MapPoint centre) = 0;
    // The "WORKING" label: the program is resolving moves.
    virtual void ShowWorking() = 0;
    // The ship at the point opens fire (its first shot of the turn): it is
    // marked with its player's number and the turn.
    virtual void OpenFire(ShipSlot shooter, MapPoint at) = 0;
    // A shot from the ship at one point to the target at another, in the colour.
    virtual void Shot(ShipSlot shooter, MapPoint from, ShotTarget target, MapPoint to,
                      int colour) = 0;
    virtual void ShotOver() = 0;
    // A gun, mine or torpedo hit on the ship at the point.
    virtual void Hit(ShipSlot ship, MapPoint at) = 0;
    // The ship at the point is caught in the blast being shown.
    virtual void CaughtInBlast(ShipSlot ship, MapPoint at) = 0;
    // The damage of the last hit, or of the last catch that destroyed its ship,
    // is dealt.
    virtual void HitOver() = 0;
    // A ship or starbase is destroyed; the record stands as it was lost
    // (name, pods, class) for the length of the call.
    virtual void Destroyed(ShipSlot ship, const ShipRecord& record) = 0;
    // An explosion, or one wave of a ship's bombs, centred on the point.
    virtual void Blast(Explosion what, ShipSlot source, MapPoint at) = 0;
    // The blast has passed: the ships still caught in it are let go.
    virtual void BlastOver() = 0;
    // A speaker effect; how it sounds and how long it lasts is the view's.
    virtual void Effect(EffectKind kind) = 0;
    // The pacing wait after each shot.
    virtual void Pause() = 0;
    // A ship met a hazard; the text is a one-line notice for its player, who
    // must click it away; a computer player gets nothing and nothing waits.
    virtual void HazardMessage(Hazard hazard, ShipSlot ship, std::string_view text) = 0;
    // The movement step's look at the keyboard, once per moved ship: at most one
    // waiting key is taken, F1, F2 and F3 go to the game-key handler, anything
    // else is dropped. Never waits. The options menu may load a saved game here.
    virtual void PollGameKeys() = 0;
    // Whether PollGameKeys or HazardMessage may hand control to the player,
    // whose options menu can load a saved game over the records. The movement
    // step then counts where the ships stand afresh after each of them.
    virtual bool MayReplaceRecords() const { return true; }
};

// Shows nothing and never waits: simulations, the computer-only benchmark.
class SilentBattleView final : public BattleView {
  public:
    void HideMouse() override {}
    void ShowFightAt(MapPoint) override {}
    void ShowWorking() override {}
    void OpenFire(ShipSlot, MapPoint) override {}
    void Shot(ShipSlot, MapPoint, ShotTarget, MapPoint, int) override {}
    void ShotOver() override {}
    void Hit(ShipSlot, MapPoint) override {}
    void CaughtInBlast(ShipSlot, MapPoint) override {}
    void HitOver() override {}
    void Destroyed(ShipSlot, const ShipRecord&) override {}
    void Blast(Explosion, ShipSlot, MapPoint) override {}
    void BlastOver() override {}
    void Effect(EffectKind) override {}
    void Pause() override {}
    void HazardMessage(Hazard, ShipSlot, std::string_view) override {}
    void PollGameKeys() override {}
    bool MayReplaceRecords() const override { return false; }
};

// The view of this thread (each simulated game has its own); nullptr puts the
// silent view back. The caller keeps the view alive while it is installed.
void SetBattleView(BattleView* view);

// The silent view and the one installed, for CurrentBattleView below.
namespace BattleViews {
extern constinit thread_local SilentBattleView Silent;
extern constinit thread_local BattleView* Installed;
} // namespace BattleViews

// Inline: every moving ship asks for the view several times.
inline BattleView& CurrentBattleView() {
    return BattleViews::Installed != nullptr ? *BattleViews::Installed : BattleViews::Silent;
}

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
void PlayEffect(EffectKind kind);
void ShowWorking();
