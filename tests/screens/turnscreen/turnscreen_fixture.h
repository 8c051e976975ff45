// The turn screen's map tests: the game images of this build, two players on
// teams of their own, player 1 viewing, and the stars and holes moved off to
// the map's bottom row and corner so a test places only what it needs.
#pragma once

#include "platform/graphics.h"
#include "rules/core/random.h"
#include "rules/core/state.h"
#include "rules/files/files.h"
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

class MapTest : public ScreenTest {
  protected:
    static void SetUpTestSuite() {
        SetDataDirectoryOption(VARGOLEX_BUILD_DATA);
        bool missing = false;
        bool outOfMemory = false;
        std::string error;
        ASSERT_TRUE(LoadImages(missing, outOfMemory, error)) << error;
        SetDataDirectoryOption({});
    }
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
