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
#include "turnscreen_fixture.h"

#include <set>
#include <vector>

namespace {

// The screen view, with the frame taken at the moments a test looks at.
class WatchedView : public ScreenBattleView {
  public:
    std::vector<std::uint8_t> AfterMark, AtShot, AtHit, AtBlast;
    int Fights = 0;
    bool MouseShownInFight = false;

    void ShowFightAt(int cx, int cy) override {
        ScreenBattleView::ShowFightAt(cx, cy);
        ++Fights;
        MouseShownInFight = MouseShownInFight || CurrentMachine().MouseCursorVisible();
    }
    void MarkShooter(std::string_view label, int colour) override {
        ScreenBattleView::MarkShooter(label, colour);
        if (AfterMark.empty()) {
            AfterMark = Take();
        }
    }
    void Blast(int x, int y) override {
        ScreenBattleView::Blast(x, y);
        if (AtBlast.empty()) {
            AtBlast = Take();
        }
    }
    void Effect(int kind) override {
        // Effect 2 follows the shot line, effect 1 the hit flash.
        if (kind == 2 && AtShot.empty()) {
            AtShot = Take();
        }
        if (kind == 1 && AtHit.empty()) {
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
