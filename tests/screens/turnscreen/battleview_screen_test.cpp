// Fights on the screen: the zoomed map about the shooter, the shooter's mark,
// XOR shot lines, hit flashes and blasts that leave no trace, the hazard
// notice of a human player, the game keys of the movement poll; and a game
// watched on the screen that ends exactly as the same game simulated.
#include "screens/turnscreen/battleview_screen.h"

#include "rules/files/savegame.h"
#include "rules/galaxy/generation.h"
#include "rules/game/turncycle.h"
#include "rules/resolution/combat.h"
#include "rules/resolution/hazards.h"
#include "rules/resolution/occupancy.h"
#include "rules/ships/classes.h"
#include "turnscreen_fixture.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// The screen view, with the frame taken at the moments a test looks at.
class WatchedView : public ScreenBattleView {
  public:
    std::vector<std::uint8_t> AfterMark, AtShot, AtHit, AtBlast;
    int Fights = 0;
    bool MouseShownInFight = false;

    void ShowFightAt(MapPoint centre) override {
        ScreenBattleView::ShowFightAt(centre);
        ++Fights;
        MouseShownInFight = MouseShownInFight || CurrentMachine().MouseCursorVisible();
    }
    void OpenFire(ShipSlot shooter, MapPoint at) override {
        ScreenBattleView::OpenFire(shooter, at);
        if (AfterMark.empty()) {
            AfterMark = Take();
        }
    }
    void Blast(Explosion what, ShipSlot source, MapPoint at) override {
        ScreenBattleView::Blast(what, source, at);
        if (AtBlast.empty()) {
            AtBlast = Take();
        }
    }
    void Effect(EffectKind kind) override {
        // The shot's effect follows its line, the hit's its picture.
        if (kind == EffectKind::Shot && AtShot.empty()) {
            AtShot = Take();
        }
        if (kind == EffectKind::Hit && AtHit.empty()) {
            AtHit = Take();
        }
        ScreenBattleView::Effect(kind);
    }

  private:
    static std::vector<std::uint8_t> Take() {
        const std::uint8_t* f = FrameBuffer();
        return {f, f + 640 * 480};
    }
};

void PutFrame(const std::vector<std::uint8_t>& frame) {
    std::memcpy(FrameBuffer(), frame.data(), frame.size());
}

int At(const std::vector<std::uint8_t>& frame, int x, int y) {
    return frame[static_cast<std::size_t>(y) * 640 + x];
}

using ScreenFightTest = MapTest;

TEST_F(ScreenFightTest, AShotIsDrawnOnTheZoomedMapAndLeavesNoTrace) {
    Game.Players[1].IsComputer = true;
    PutShip(1, 1, "L", 0, 0);
    PutShip(2, 1, "", 2, 0).Armor = 50; // survives the shot
    SeedRandom(3);
    WatchedView view;
    ScopedBattleView installed(view);
    bool combat = false;
    Occupancy& occupancy = ResolutionOccupancy();
    occupancy.Update();
    FireWeapons(1, 1, combat, occupancy);
    ASSERT_TRUE(combat);
    ASSERT_FALSE(view.AfterMark.empty());

    // The zoomed map about the shooter, the label, the mark at (170, 170).
    EXPECT_EQ(At(view.AfterMark, 360, 100), 7);
    int label = 0;
    for (int x = 6; x < 6 + 8 * 16; ++x) {
        for (int y = 6; y < 14; ++y) {
            label += At(view.AfterMark, x, y) == 10 ? 1 : 0;
        }
    }
    EXPECT_GT(label, 30);
    // The laser's light red line to the target's centre (208, 180).
    ASSERT_FALSE(view.AtShot.empty());
    for (int x = 181; x < 208; ++x) {
        EXPECT_EQ(At(view.AtShot, x, 180), At(view.AfterMark, x, 180) ^ 12) << x;
    }
    EXPECT_EQ(At(view.AtShot, 209, 181), At(view.AfterMark, 209, 181));
    // Line and flash were drawn twice: only the "WORKING" label is new.
    std::vector<std::uint8_t> now = Frame();
    for (int y = 0; y <= 10; ++y) {
        for (int x = 576; x <= 639; ++x) {
            now[static_cast<std::size_t>(y) * 640 + x] =
                view.AfterMark[static_cast<std::size_t>(y) * 640 + x];
        }
    }
    EXPECT_EQ(now, view.AfterMark);
    EXPECT_EQ(Pixel(576, 0), 1);
    EXPECT_FALSE(view.MouseShownInFight);
    EXPECT_EQ(GetWriteMode(), WriteMode::Copy);
}

TEST_F(ScreenFightTest, HitFlashAndBombBlastAreXorPicturesAtTheirSquares) {
    Game.Players[1].IsComputer = true;
    PutShip(1, 1, "PPPPPPTTT", 0, 0); // sure hits
    PutShip(2, 1, "BB", 1, 1).Armor = 1;
    WatchedView view;
    ScopedBattleView installed(view);
    bool combat = false;
    Occupancy& occupancy = ResolutionOccupancy();
    occupancy.Update();
    FireWeapons(1, 1, combat, occupancy);
    ASSERT_FALSE(view.AtHit.empty());
    ASSERT_FALSE(view.AtBlast.empty());
    // The hit picture's box at (171 + 14, 173 + 14), the blast's at (164 + 14, 164 + 14).
    int hit = 0;
    for (int y = 187; y < 187 + 14; ++y) {
        for (int x = 185; x < 185 + 18; ++x) {
            hit += At(view.AtHit, x, y) != At(view.AfterMark, x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(hit, 10);
    int changedOutside = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const bool inBlast = x >= 178 && x < 178 + 33 && y >= 178 && y < 178 + 33;
            const bool inHit = x >= 185 && x < 185 + 18 && y >= 187 && y < 187 + 14;
            const bool working = x >= 576 && y <= 10;
            if (!inBlast && !inHit && !working &&
                At(view.AtBlast, x, y) != At(view.AfterMark, x, y)) {
                ++changedOutside;
            }
        }
    }
    // Beyond the blast only the line of the first shot may still show.
    EXPECT_LT(changedOutside, 20);
    EXPECT_FALSE(Game.Players[2].Ships[1].InUse);
}

TEST_F(ScreenFightTest, TheShootersMarkNamesThePlayerAndTheTurn) {
    Game.Players[1].IsComputer = true;
    Game.TurnNumber = 7;
    ScreenBattleView view;
    view.ShowFightAt({4, 4});
    const std::vector<std::uint8_t> map = Frame();
    view.OpenFire({1, 1}, {4, 4});
    const std::vector<std::uint8_t> marked = Frame();
    PutFrame(map);
    PutImage(170, 170, GameImage(MiningMarker), PutMode::Xor);
    SetColor(PlayerColour(1));
    OutTextXY(6, 6, "Player #1:  (7)");
    EXPECT_TRUE(Frame() == marked);
}

// A ship lit by a wave and destroyed later in the same wave by a wreck's own
// blast keeps that light: a wave puts out only the ships still standing.
TEST_F(ScreenFightTest, AShipLostToAChainInTheWaveThatLitItKeepsTheLight) {
    std::uint64_t seed = 1;
    for (;; ++seed) {
        SeedRandom(seed);
        const int lit = Random(4) + 3; // the first wave on the ship at (1, 0)
        Random(4);                     // the neighbour with bombs, destroyed
        if (lit + Random(4) + 3 >= 7) {
            break; // the neighbour's first wave finishes it
        }
    }
    PutShip(2, 1, "B", 0, 0);            // reach 1
    PutShip(1, 1, "", 1, 0).Armor = 7;   // survives the first wave
    PutShip(1, 2, "BB", 0, 1).Armor = 1; // destroyed by it, reach 2
    ScreenBattleView view;
    ScopedBattleView installed(view);
    view.ShowFightAt({0, 0});
    const std::vector<std::uint8_t> map = Frame();
    SeedRandom(seed);
    BombBlast(2, 1);
    ASSERT_FALSE(Game.Players[1].Ships[1].InUse);
    ASSERT_FALSE(Game.Players[1].Ships[2].InUse);
    // Only the first wave's light on (1, 0) is left: the hit picture at (185, 172).
    const std::vector<std::uint8_t> after = Frame();
    PutFrame(map);
    PutImage(185, 172, GameImage(HitImage), PutMode::Xor);
    EXPECT_TRUE(Frame() == after);
}

TEST_F(ScreenFightTest, AHumansShipLostInABlackHoleGetsTheNoticeAComputersDoesNot) {
    Game.Holes[8] = HoleRecord{.LocX = 5, .LocY = 5};
    ScreenBattleView view;
    ScopedBattleView installed(view);
    DrawPattern();
    const std::vector<std::uint8_t> before = Frame();

    Game.Players[2].IsComputer = true;
    PutShip(2, 4, "L", 5, 5);
    CheckHoles(2, 4);
    EXPECT_FALSE(Game.Players[2].Ships[4].InUse);
    EXPECT_EQ(Frame(), before);

    // The human's notice waits: with nothing scripted the wait runs dry.
    Game.Players[1].IsComputer = false;
    PutShip(1, 3, "L", 5, 5);
    machine.SetIdleLimit(2000);
    EXPECT_THROW(CheckHoles(1, 3), ScriptExhausted);
    EXPECT_GT(CountColour(60, 140, 360, 160, PlayerColour(1)), 50);

    // And a click puts the screen back.
    machine.SetIdleLimit(0);
    GraphDefaults(); // the interrupted notice is left on the screen
    ClearDevice();
    PutShip(1, 3, "L", 5, 5);
    DrawPattern();
    machine.Click(300, 300);
    CheckHoles(1, 3);
    EXPECT_EQ(machine.ScriptLeft(), 0u);
    EXPECT_EQ(Frame(), before);
}

// The resolution's log comes from the fight's events alone: a ship lost in
// a black hole, a bomber and the ship its bombs finished, by player, with
// their names and classes as they were lost; the next turn starts afresh.
TEST_F(ScreenFightTest, TheResolutionsLogIsTheLossesAndHazardsItsEventsTold) {
    Game.CurrentPlayer = 2;
    Game.TurnNumber = 5;
    Game.Holes[8] = HoleRecord{.LocX = 5, .LocY = 5};
    Game.Players[1].IsComputer = true;
    Game.Players[2].IsComputer = true;
    ShipRecord& lost = PutShip(2, 4, "LLC", 5, 5);
    lost.Name = "ISS Drift";
    const std::string lostClass(ShipClassName(lost));
    ShipRecord& bomber = PutShip(2, 1, "B", 0, 0);
    bomber.Name = "ISS Boom";
    PutShip(1, 2, "L", 0, 1).Armor = 1;
    Game.Players[1].Ships[2].Name = "ISS Near";
    PutStarBase(1, 3, 1, 1).Armor = 1;
    Game.Players[1].Ships[3].Name = "Home";
    ScreenBattleView view;
    ScopedBattleView installed(view);
    EXPECT_EQ(FightSummaryLines(view.ResolutionLog()),
              std::vector<std::string>{"Nothing destroyed."});
    CheckHoles(2, 4);
    BombBlast(2, 1);
    ASSERT_FALSE(Game.Players[1].Ships[2].InUse);
    ASSERT_FALSE(Game.Players[1].Ships[3].InUse);
    const std::vector<std::string> expected = {
        "Destroyed:",
        "Player #1: ISS Near (" + std::string(ShipClassName(PutShip(3, 1, "L"))) + ")",
        "Player #1: Home (Starbase)",
        "Player #2: ISS Drift (" + lostClass + ")",
        "Player #2: ISS Boom (" + std::string(ShipClassName(PutShip(3, 1, "B"))) + ")",
        "Met: 1 black hole",
    };
    const FightLogRecord log = view.ResolutionLog();
    EXPECT_EQ(FightSummaryLines(log), expected);
    // A long list is cut, saying how many more; the hazards line stays.
    EXPECT_EQ(FightSummaryLines(log, 4),
              (std::vector<std::string>{"Destroyed:",
                                        "Player #1: ISS Near (" +
                                            std::string(ShipClassName(PutShip(3, 1, "L"))) + ")",
                                        "... and 3 more", "Met: 1 black hole"}));
    Game.TurnNumber = 6;
    EXPECT_TRUE(view.ResolutionLog().Losses.empty());
}

// Each hazard and ordnance kind is counted once per event, in the words of
// the summary's last lines, which keep within the screen's width.
TEST(FightSummary, HazardsAreCountedInWords) {
    FightLogRecord log;
    log.Mines = 2;
    log.Torpedoes = 1;
    log.TorpedoesShotDown = 3;
    log.WormHoles = 1;
    EXPECT_EQ(FightSummaryLines(log),
              (std::vector<std::string>{"Nothing destroyed.",
                                        "Met: 2 mines, 1 torpedo hit, 3 torpedoes shot down,",
                                        "     1 worm hole"}));
    log.Mines = 0;
    log.BlackHoles = 2;
    EXPECT_EQ(FightSummaryLines(log),
              (std::vector<std::string>{"Nothing destroyed.",
                                        "Met: 1 torpedo hit, 3 torpedoes shot down, 2 black holes,",
                                        "     1 worm hole"}));
}

TEST_F(ScreenFightTest, TheMovementPollTakesF2AndF3AndPausesFollowThem) {
    ScreenBattleView view;
    // The movement step polls once per ship; the script's keys arrive between polls.
    const auto pollUntilTaken = [&] {
        for (int ship = 0; ship < 1000 && machine.ScriptLeft() > 0; ++ship) {
            view.PollGameKeys();
        }
        view.PollGameKeys();
    };
    machine.ExtendedKey(ScanCode::F3);
    pollUntilTaken();
    EXPECT_TRUE(Game.FastMode);
    machine.ExtendedKey(ScanCode::F2);
    pollUntilTaken();
    EXPECT_TRUE(Game.SoundOff);
    const std::int64_t start = machine.VirtualMicros();
    view.Pause();
    EXPECT_EQ(machine.VirtualMicros() - start, 25'000);
}

// ---- the sound and pacing of a fight ----

// What one effect did on the speaker: the tones played, the silences, the time.
struct Sounded {
    std::vector<int> Tones;
    int Silences = 0;
    std::int64_t Millis = 0;
    std::uint32_t Ticks = 0;
};

class FightSoundTest : public ScreenFightTest {
  protected:
    Sounded Play(EffectKind kind, bool fast, bool quiet) {
        Game.FastMode = fast;
        Game.SoundOff = quiet;
        machine.ClearToneLog();
        const std::int64_t start = machine.VirtualMicros();
        const std::uint32_t startTick = TickCount();
        view_.Effect(kind);
        Sounded sounded;
        for (const ToneRecord& tone : machine.ToneLog()) {
            if (tone.Hz > 0) {
                sounded.Tones.push_back(tone.Hz);
            } else {
                ++sounded.Silences;
            }
        }
        sounded.Millis = (machine.VirtualMicros() - start) / 1000;
        sounded.Ticks = TickCount() - startTick;
        return sounded;
    }

  private:
    ScreenBattleView view_;
};

TEST_F(FightSoundTest, TheShotAndJumpSweepsAndTheirPauses) {
    struct Case {
        EffectKind Kind;
        bool Fast, Quiet;
        int Tones, Millis;
    };
    const Case cases[] = {
        {EffectKind::Shot, false, false, 46, 46 * 5 + 40},
        {EffectKind::Shot, true, false, 46, 46 * 1 + 20},
        {EffectKind::Shot, true, true, 0, 46 * 1 + 10},
        {EffectKind::Shot, false, true, 0, 46 * 5 + 40},
        {EffectKind::Jump, false, false, 92, 92 * 4 + 40},
        {EffectKind::Jump, true, true, 0, 92 * 4 + 10},
    };
    for (const Case& c : cases) {
        const Sounded sounded = Play(c.Kind, c.Fast, c.Quiet);
        SCOPED_TRACE(static_cast<int>(c.Kind) * 100 + c.Fast * 10 + c.Quiet);
        EXPECT_EQ(static_cast<int>(sounded.Tones.size()), c.Tones);
        EXPECT_EQ(sounded.Millis, c.Millis);
        EXPECT_EQ(sounded.Silences, 1);
    }
    const Sounded sweep = Play(EffectKind::Shot, false, false);
    EXPECT_EQ(sweep.Tones.front(), 500);
    EXPECT_EQ(sweep.Tones.back(), 50);
    const Sounded jump = Play(EffectKind::Jump, false, false);
    EXPECT_EQ((std::vector<int>(jump.Tones.begin(), jump.Tones.begin() + 4)),
              (std::vector<int>{500, 200, 490, 220}));
}

TEST_F(FightSoundTest, CrackleStagesLastATickOrOneShortToneInFastMode) {
    for (EffectKind kind : {EffectKind::Hit, EffectKind::Blast}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const Sounded slow = Play(kind, false, false);
        EXPECT_EQ(slow.Ticks, 10u); // ten stages, each until the clock ticks
        EXPECT_EQ(slow.Silences, 1);
        for (int hz : slow.Tones) {
            EXPECT_GE(hz, 40);
            EXPECT_LT(hz, 2100);
        }
        const Sounded fast = Play(kind, true, false);
        EXPECT_EQ(fast.Tones.size(), 10u);
        EXPECT_EQ(fast.Millis, 50);
        const Sounded quiet = Play(kind, true, true);
        EXPECT_TRUE(quiet.Tones.empty());
        EXPECT_EQ(quiet.Millis, 20);
    }
    const Sounded hit = Play(EffectKind::Hit, true, false);
    for (int stage = 1; stage <= 10; ++stage) {
        const int hz = hit.Tones[static_cast<std::size_t>(stage - 1)];
        EXPECT_GE(hz, 100);
        EXPECT_LT(hz, 200 * stage + 100);
    }
}

TEST_F(FightSoundTest, ThePauseAfterAShotAndTheTonesLeaveTheRulesGeneratorAlone) {
    ScreenBattleView view;
    struct Case {
        bool Fast, Quiet;
        int Millis;
    };
    for (const Case& c : {Case{false, false, 300}, Case{false, true, 300}, Case{true, false, 55},
                          Case{true, true, 25}}) {
        Game.FastMode = c.Fast;
        Game.SoundOff = c.Quiet;
        const std::int64_t start = machine.VirtualMicros();
        view.Pause();
        EXPECT_EQ(machine.VirtualMicros() - start, c.Millis * 1000) << c.Fast << c.Quiet;
    }
    SeedRandom(5);
    const int expected = Random(1000);
    SeedRandom(5);
    Play(EffectKind::Hit, false, false);
    Play(EffectKind::Blast, true, false);
    EXPECT_EQ(Random(1000), expected);
}

// The bytes of the saved game that hold the holes' Discovered.
std::set<std::size_t> DiscoveredOffsets() {
    GameState state{};
    const std::vector<std::uint8_t> plain = EncodeGame(state);
    std::set<std::size_t> offsets;
    for (int h = 1; h <= MaxHoles; ++h) {
        GameState marked{};
        marked.Holes[h].Discovered = true;
        const std::vector<std::uint8_t> bytes = EncodeGame(marked);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] != plain[i]) {
                offsets.insert(i);
            }
        }
    }
    return offsets;
}

// Four computers, played to the same turn twice: once drawn on the headless
// screen through the real view, once silently.
std::vector<std::uint8_t> PlayComputerGame(BattleView* view) {
    StartComputerGame(1, [](GameSettings& s) { s.NumPlayers = 4; });
    PlayOptions options;
    options.TurnLimit = 600; // 150 rounds: fights beside holes nobody had scanned
    if (view != nullptr) {
        ScopedBattleView installed(*view);
        PlayGame(options);
    } else {
        PlayGame(options);
    }
    return EncodeGame(Game);
}

TEST_F(ScreenFightTest, AWatchedGameEndsAsTheSimulatedOneButForTheHolesSeen) {
    machine.SetIdleLimit(0);
    WatchedView view;
    const std::vector<std::uint8_t> watched = PlayComputerGame(&view);
    const std::vector<std::uint8_t> silent = PlayComputerGame(nullptr);
    ASSERT_GT(view.Fights, 10);
    ASSERT_EQ(watched.size(), silent.size());

    const std::set<std::size_t> discovered = DiscoveredOffsets();
    ASSERT_EQ(discovered.size(), static_cast<std::size_t>(MaxHoles));
    int holesSeenOnlyWhenWatched = 0;
    for (std::size_t i = 0; i < watched.size(); ++i) {
        if (discovered.contains(i)) {
            // Watching may only add discoveries.
            EXPECT_GE(watched[i], silent[i]) << "byte " << i;
            holesSeenOnlyWhenWatched += watched[i] != silent[i] ? 1 : 0;
        } else {
            ASSERT_EQ(watched[i], silent[i]) << "byte " << i;
        }
    }
    EXPECT_GT(holesSeenOnlyWhenWatched, 0);
}

} // namespace
