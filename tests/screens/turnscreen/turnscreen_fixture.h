// Fixtures of the turn screen's tests, both with the game images of this
// build: MapTest for the maps (two players on teams of their own, player 1
// viewing, the stars and holes moved off to the map's bottom row and corner
// so a test places only what it needs), TurnScreenTest for whole human turns
// (a generated two-player game whose human player 1 moves now).
#pragma once

#include "platform/graphics.h"
#include "rules/core/random.h"
#include "rules/core/state.h"
#include "rules/files/files.h"
#include "rules/galaxy/generation.h"
#include "screens/assets/assets.h"
#include "support/fleet.h"
#include "support/screen_fixture.h"

#include <cstdint>
#include <string>
#include <vector>

// The galaxy view's pixel of a map coordinate (whole screen).
constexpr int GalaxyPx(int v) {
    return 3 * (v + 59) + 6;
}
// The zoomed view's left (top) edge of the cell of map coordinate v.
constexpr int CellPx(int v, int centre) {
    return 5 + 14 * (v - centre + 12);
}

// Star n moved to (x, y).
inline void PutStar(int n, int x, int y) {
    Game.Stars[n].StarX = static_cast<std::int16_t>(x);
    Game.Stars[n].StarY = static_cast<std::int16_t>(y);
}

// The images are read once per test binary: they never change.
inline void LoadBuildImages() {
    SetDataDirectoryOption(VARGOLEX_BUILD_DATA);
    bool missing = false;
    bool outOfMemory = false;
    std::string error;
    ASSERT_TRUE(LoadImages(missing, outOfMemory, error)) << error;
    SetDataDirectoryOption({});
}

class MapTest : public ScreenTest {
  protected:
    static void SetUpTestSuite() { LoadBuildImages(); }
    void SetUp() override {
        ScreenTest::SetUp();
        Game.PlayersInGame = 2;
        Game.CurrentPlayer = 1;
        for (int p = 1; p <= MaxPlayers; ++p) {
            Game.Players[p].Team = static_cast<std::uint8_t>(p);
        }
        for (int s = 1; s <= MaxStars; ++s) {
            Game.Stars[s] = StarRecord{
                .StarX = static_cast<std::int16_t>(-50 + 2 * (s - 1)), .StarY = 59, .Supply = 1000};
        }
        for (int h = 1; h <= MaxHoles; ++h) {
            Game.Holes[h] =
                HoleRecord{.LocX = static_cast<std::int16_t>(-59 + 2 * (h - 1)), .LocY = -59};
        }
    }
    // The pixels that a change of the records makes to a drawing, as the
    // smallest rectangle holding them (empty: x1 > x2). The decorative
    // numbers are seeded alike for both drawings, so the dust matches.
    struct Box {
        int X1 = 640, Y1 = 480, X2 = -1, Y2 = -1;
        bool Empty() const { return X1 > X2; }
    };
    template <typename Draw, typename Change> Box ChangedBy(Draw draw, Change change) {
        SeedRandom(77);
        draw();
        const std::vector<std::uint8_t> before = Frame();
        change();
        SeedRandom(77);
        draw();
        const std::vector<std::uint8_t> after = Frame();
        Box box;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * 640 + x;
                if (before[i] != after[i]) {
                    box.X1 = std::min(box.X1, x);
                    box.Y1 = std::min(box.Y1, y);
                    box.X2 = std::max(box.X2, x);
                    box.Y2 = std::max(box.Y2, y);
                }
            }
        }
        return box;
    }
};

class TurnScreenTest : public ScreenTest {
  protected:
    static void SetUpTestSuite() { LoadBuildImages(); }
    void SetUp() override {
        ScreenTest::SetUp();
        GenerateUniverse();
        Game.Players[1].IsComputer = false;
        Game.Players[2].IsComputer = true;
        Game.CurrentPlayer = 1;
    }

    // Every ship, starbase and ordnance slot of every player emptied.
    static void ClearFleets() {
        for (PlayerRecord& player : Game.Players) {
            for (ShipRecord& ship : player.Ships) {
                ship = ShipRecord{};
            }
            for (OrdnanceRecord& item : player.Ordnance) {
                item = OrdnanceRecord{};
            }
        }
    }

    // The error beep: 1000 Hz, then 500 Hz.
    bool Beeped() const {
        const auto& log = machine.ToneLog();
        for (std::size_t i = 0; i + 1 < log.size(); ++i) {
            if (log[i].Hz == 1000 && log[i + 1].Hz == 500) {
                return true;
            }
        }
        return false;
    }
};
