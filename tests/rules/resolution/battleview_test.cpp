/*
 * Checks that the installed battle view sees what happens in a fight and cannot change it. One
 * test nests two recording views by scope and reads back which of them received each call. The
 * other plays the same skirmish twice from a copied start and a fixed seed, once under a view that
 * draws random numbers and once with none, and compares a text trace of both runs. The game state,
 * the generators and the current view are shared, so all of them have to be put in place before a
 * run.
 */
#include "rules/core/random.h"
#include "rules/resolution/battleview.h"
#include "rules/resolution/resolution_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(BattleViewTest, TheViewIsSilentUnlessOneIsInstalled) {
    RecordingBattleView outer;
    {
        // Leaving a scope puts back the view it replaced: Jump, played after the inner scope has
        // closed, must reach outer again as "Effect 4".
        ScopedBattleView scope(outer);
        PlayEffect(EffectKind::Shot);
        RecordingBattleView inner;
        {
            ScopedBattleView nested(inner);
            ShowWorking();
        }
        EXPECT_EQ(inner.Events, std::vector<std::string>{"ShowWorking"});
        PlayEffect(EffectKind::Jump);
    }
    PlayEffect(EffectKind::Hit); // silent
    EXPECT_EQ(outer.Events, (std::vector<std::string>{"Effect 2", "Effect 4"}));
    EXPECT_NE(dynamic_cast<SilentBattleView*>(&CurrentBattleView()), nullptr);
}

// Watches like the screen does: every effect draws its tones from the
// decorative generator.
class SoundingView final : public BattleView {
  public:
    int Shots = 0;
    int Blasts = 0;

    void HideMouse() override {}
    void ShowFightAt(MapPoint) override {}
    void ShowWorking() override {}
    void OpenFire(ShipSlot, MapPoint) override {}
    void Shot(ShipSlot, MapPoint, ShotTarget, MapPoint, int) override { ++Shots; }
    void ShotOver() override {}
    void Hit(ShipSlot, MapPoint) override {}
    void CaughtInBlast(ShipSlot, MapPoint) override {}
    void HitOver() override {}
    void Destroyed(ShipSlot, const ShipRecord&) override {}
    void Blast(Explosion, ShipSlot, MapPoint) override { ++Blasts; }
    void BlastOver() override {}
    void Effect(EffectKind kind) override {
        for (int stage = 1; stage <= 10; ++stage) {
            // Shot counts as 2, so its third stage asks for DecorRandom(600). If these draws came
            // from the generator that decides the fight, later rolls would shift and the two
            // traces would differ.
            DecorRandom(100 * stage * static_cast<int>(kind));
        }
    }
    void Pause() override {}
    void HazardMessage(Hazard, ShipSlot, std::string_view) override {}
    void PollGameKeys() override {}
};

// A skirmish with guns, bombs, mines, torpedoes and anti-torpedo pods.
class WatchedGameTest : public ResolutionTest {
  public:
    void Arrange() {
        Game.CurrentPlayer = 1;
        // Ships 1/1 and 2/1 are sent past each other along x, from 0 to 6 and from 6 to -2, which
        // draws them together.
        ShipRecord& a = AddShip(1, 1, "LLPBTW", 0, 0);
        a.MineLaying = true;
        a.Mines = 10;
        a.DestX = 6;
        ShipRecord& b = AddShip(1, 2, "OOKV", -3, 0);
        b.TorpedoFiring = true;
        b.Torps = 11;
        b.TargetX = 5;
        b.TargetY = 2;
        ShipRecord& c = AddShip(2, 1, "MMEBB", 6, 1);
        c.DestX = -2;
        ShipRecord& d = AddShip(2, 2, "OV", 8, -2);
        d.TorpedoFiring = true;
        d.Torps = 3;
        d.TargetX = -3;
        d.TargetY = 0;
        AddBase(1, 5, -8, 3);
        AddBase(2, 5, 12, 0);
    }

    // Ships and ordnance of both players after a few turns.
    std::string PlayTurns() {
        SeedRandom(77);
        std::string trace;
        for (int turn = 0; turn < 8; ++turn) {
            // Turns 0, 2, 4 and 6 belong to player 1, the odd ones to player 2.
            Game.CurrentPlayer = static_cast<std::int16_t>(turn % 2 + 1);
            Resolve();
            for (int p = 1; p <= 2; ++p) {
                for (const ShipRecord& s : Game.Players[p].Ships) {
                    if (s.InUse) {
                        // Armour and torpedoes are part of the trace so that a different hit or
                        // launch shows even when no ship ends elsewhere.
                        trace += Where(s) + "/" + std::to_string(s.Armor) + "/" +
                                 std::to_string(s.Torps) + " ";
                    }
                }
                for (const OrdnanceRecord& o : Game.Players[p].Ordnance) {
                    if (o.Kind > 0) {
                        trace += std::to_string(o.LocX) + ":" + std::to_string(o.LocY) + " ";
                    }
                }
            }
            trace += "| ";
        }
        return trace;
    }
};

TEST_F(WatchedGameTest, ASeedGivesTheSameGameWhetherItIsWatchedOrNot) {
    Arrange();
    // Copied before the first run, because PlayTurns changes Game itself.
    const GameState start = Game;
    SoundingView screen;
    std::string watched;
    {
        ScopedBattleView scope(screen);
        watched = PlayTurns();
    }
    ASSERT_GT(screen.Shots, 0); // something did happen
    ASSERT_GT(screen.Blasts, 0);

    Game = start;
    // The closed scope has given back whatever view was current before it; this run is to have
    // none, so no effect draws decorative numbers.
    SetBattleView(nullptr);
    std::string unwatched = PlayTurns();
    EXPECT_EQ(watched, unwatched);
}

} // namespace
