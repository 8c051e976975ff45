// The game-over screen on the headless machine: the winner's line and its
// colour, the stars, the key left waiting.
#include "rules/game/victory.h"
#include "screens/gameover/gameover.h"
#include "support/screen_fixture.h"

#include <string>

namespace {

using GameOverTest = ScreenTest;

// Text and Colour go into ShowGameOver, while Shown and ShownColour are what must appear. They
// differ when the text is empty.
struct WinCase {
    const char* Name;
    const char* Text;
    int Colour;
    const char* Shown;
    int ShownColour;
};

void PrintTo(const WinCase& c, std::ostream* os) {
    *os << c.Name;
}

class GameOverTextTest : public ScreenTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(GameOverTextTest, ShowsTheLineInItsColour) {
    const WinCase& c = GetParam();
    // The script must be queued first, because ShowGameOver runs until a key arrives.
    machine.Wait(1000).Key('k');
    ShowGameOver(c.Text, c.Colour);

    // Doubled 8-pixel characters are 16 wide. "Player #1 wins!" has 15, so it is 240 wide and runs
    // from 200 to 439, centred on 320.
    const int width = 16 * static_cast<int>(std::string(c.Shown).size());
    const int left = 320 - width / 2;
    const int inText = CountColour(left, 180, left + width - 1, 195, c.ShownColour);
    EXPECT_GT(inText, 0);
    // Size 2: every font pixel is a 2x2 block, so the count is a multiple of 4.
    EXPECT_EQ(inText % 4, 0);
    EXPECT_GT(CountColour(0, 470, 28 * 8 - 1, 477, 3), 0) << "Press any key to continue...";
    // The key that ended the screen is left waiting.
    ASSERT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 'k');
}

const WinCase WinCases[] = {
    {"Player", "Player #1 wins!", 10, "Player #1 wins!", 10},
    {"Team", "Team #2 wins!", 14, "Team #2 wins!", 14},
    {"NobodyLeft", "", 0, NoWinnerText.data(), NoWinnerColour},
};

INSTANTIATE_TEST_SUITE_P(GameOver, GameOverTextTest, ::testing::ValuesIn(WinCases),
                         [](const auto& tc) { return std::string(tc.param.Name); });

TEST_F(GameOverTest, StarsStreamOutAndBrightenOnTheClockTick) {
    // A longer wait than in the text test gives the stars time to move and age.
    machine.Wait(6000).Key(' ');
    ShowGameOver("Player #2 wins!", 12);
    int dim = 0;
    int bright = 0;
    int lit = 0;
    // Stops above the prompt at row 470, whose colour 3 would count as a bright star.
    for (int y = 0; y < 460; ++y) {
        for (int x = 0; x < 640; ++x) {
            const int c = Pixel(x, y);
            if (y >= 180 && y <= 195 && c == 12) {
                continue; // the text
            }
            dim += c == 8 ? 1 : 0;
            bright += (c == 3 || c == 15 || c == 9) ? 1 : 0;
            lit += c != 0 ? 1 : 0;
        }
    }
    EXPECT_GE(dim, 200) << "the 250 dim stars, a few covered by the text line's neighbours";
    EXPECT_GT(bright, 10) << "moving stars that aged";
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const int c = Pixel(x, y);
            // This pass covers the whole screen, prompt and text included, so colours 3 and 12
            // must be allowed.
            ASSERT_TRUE(c == 0 || c == 1 || c == 3 || c == 7 || c == 8 || c == 9 || c == 12 ||
                        c == 15)
                << "colour " << c << " at " << x << "," << y;
        }
    }
    // The winner's text was skipped in the count, so the surplus has to come from stars that are
    // no longer dim.
    EXPECT_GT(lit, dim);
}

} // namespace
