#include "rules/core/random.h"
#include "rules/resolution/battleview.h"
#include "rules/resolution/effects.h"
#include "rules/resolution/resolution_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A speaker on a virtual clock: delays move the time, a tick is 55 ms.
class FakeSpeaker final : public EffectSpeaker {
  public:
    std::vector<int> Tones;
    int Silences = 0;
    int Millis = 0;

    void Tone(int hz) override { Tones.push_back(hz); }
    void NoTone() override { ++Silences; }
    void Delay(int ms) override { Millis += ms; }
    std::uint32_t Ticks() override { return static_cast<std::uint32_t>(Millis / 55); }
};

TEST(EffectsTest, TheShotAndJumpSweepsAndTheirPauses) {
    struct Case {
        int Kind;
        bool Fast, Quiet;
        int Tones, Millis;
    };
    const Case cases[] = {
        {2, false, false, 46, 46 * 5 + 40},
        {2, true, false, 46, 46 * 1 + 20},
        {2, true, true, 0, 46 * 1 + 10},
        {2, false, true, 0, 46 * 5 + 40},
        {4, false, false, 92, 92 * 4 + 40},
        {4, true, true, 0, 92 * 4 + 10},
        {7, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        FakeSpeaker speaker;
        SoundEffect(c.Kind, c.Fast, c.Quiet, speaker);
        EXPECT_EQ(static_cast<int>(speaker.Tones.size()), c.Tones) << c.Kind << c.Fast << c.Quiet;
        EXPECT_EQ(speaker.Millis, c.Millis) << c.Kind << c.Fast << c.Quiet;
        EXPECT_EQ(speaker.Silences, c.Kind == 7 ? 0 : 1);
    }
    FakeSpeaker sweep;
    SoundEffect(2, false, false, sweep);
    EXPECT_EQ(sweep.Tones.front(), 500);
    EXPECT_EQ(sweep.Tones.back(), 50);
    FakeSpeaker jump;
    SoundEffect(4, false, false, jump);
    EXPECT_EQ((std::vector<int>(jump.Tones.begin(), jump.Tones.begin() + 4)),
              (std::vector<int>{500, 200, 490, 220}));
}

TEST(EffectsTest, CrackleStagesLastATickOrOneShortToneInFastMode) {
    for (int kind : {1, 3}) {
        FakeSpeaker slow;
        SoundEffect(kind, false, false, slow);
        EXPECT_EQ(slow.Ticks(), 10u) << kind; // ten stages, each until the clock ticks
        for (int hz : slow.Tones) {
            EXPECT_GE(hz, 40);
            EXPECT_LT(hz, 2100);
        }
        FakeSpeaker fast;
        SoundEffect(kind, true, false, fast);
        EXPECT_EQ(fast.Tones.size(), 10u);
        EXPECT_EQ(fast.Millis, 50);
        FakeSpeaker quiet;
        SoundEffect(kind, true, true, quiet);
        EXPECT_TRUE(quiet.Tones.empty());
        EXPECT_EQ(quiet.Millis, 20);
    }
    FakeSpeaker hit;
    SoundEffect(1, true, false, hit);
    for (int stage = 1; stage <= 10; ++stage) {
        int hz = hit.Tones[static_cast<std::size_t>(stage - 1)];
        EXPECT_GE(hz, 100);
        EXPECT_LT(hz, 200 * stage + 100);
    }
}

TEST(EffectsTest, ThePauseAfterAShot) {
    EXPECT_EQ(ShotPauseMs(false, false), 300);
    EXPECT_EQ(ShotPauseMs(false, true), 300);
    EXPECT_EQ(ShotPauseMs(true, false), 55);
    EXPECT_EQ(ShotPauseMs(true, true), 25);
}

TEST(EffectsTest, EffectTonesLeaveTheRulesGeneratorAlone) {
    SeedRandom(5);
    int expected = Random(1000);
    SeedRandom(5);
    FakeSpeaker speaker;
    SoundEffect(1, false, false, speaker);
    SoundEffect(3, true, false, speaker);
    EXPECT_EQ(Random(1000), expected);
}

TEST(BattleViewTest, TheViewIsSilentUnlessOneIsInstalled) {
    RecordingBattleView outer;
    {
        ScopedBattleView scope(outer);
        PlayEffect(2);
        RecordingBattleView inner;
        {
            ScopedBattleView nested(inner);
            ShowWorking();
        }
        EXPECT_EQ(inner.Events, std::vector<std::string>{"ShowWorking"});
        PlayEffect(4);
    }
    PlayEffect(1); // silent
    EXPECT_EQ(outer.Events, (std::vector<std::string>{"Effect 2", "Effect 4"}));
    EXPECT_NE(dynamic_cast<SilentBattleView*>(&CurrentBattleView()), nullptr);
}

// Watches like the screen does: every effect sounds, drawing its tones from
// the decorative generator.
class SoundingView final : public BattleView {
  public:
    int Shots = 0;
    int Blasts = 0;

    void HideMouse() override {}
    void ShowFightAt(int, int) override {}
    void ShowWorking() override {}
    void MarkShooter(std::string_view, int) override {}
    void ShotLine(int, int, int, int, int) override {}
    void HitFlash(int, int) override {}
    void Blast(int, int) override { ++Blasts; }
    void Effect(int kind) override {
        Shots += kind == 2 ? 1 : 0;
        SoundEffect(kind, false, false, speaker_);
    }
    void Pause() override {}
    void MessagePopup(std::string_view, int) override {}
    void PollGameKeys() override {}

  private:
    FakeSpeaker speaker_;
};

// A skirmish with guns, bombs, mines, torpedoes and anti-torpedo pods.
class WatchedGameTest : public ResolutionTest {
  public:
    void Arrange() {
        Game.CurrentPlayer = 1;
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
            Game.CurrentPlayer = static_cast<std::int16_t>(turn % 2 + 1);
            Resolve();
            for (int p = 1; p <= 2; ++p) {
                for (const ShipRecord& s : Game.Players[p].Ships) {
                    if (s.InUse) {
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
    SetBattleView(nullptr);
    std::string unwatched = PlayTurns();
    EXPECT_EQ(watched, unwatched);
}

} // namespace
