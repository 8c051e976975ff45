// The game-over screen and the turn cycle's screen on the headless machine:
// the winner's line and its colour, the stars, the key left waiting; the
// status box, the "Combat Complete" wait, the human turn's notice; and a
// whole computer-only game from the setup page to the program's end.
#include "rules/core/victory.h"
#include "rules/galaxy/generation.h"
#include "rules/ships/fleet.h"
#include "screens/gameover/gameover.h"
#include "screens/setup/setupscreen.h"
#include "screens/toolkit/dialogs.h"
#include "screens/turnscreen/battleview_screen.h"
#include "screens/turnscreen/gamescreen.h"
#include "support/screen_fixture.h"

#include <string>

namespace {

using GameOverTest = ScreenTest;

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
    machine.Wait(1000).Key('k');
    ShowGameOver(c.Text, c.Colour);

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
    machine.Wait(6000).Key(' ');
    ShowGameOver("Player #2 wins!", 12);
    int dim = 0;
    int bright = 0;
    int lit = 0;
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
            ASSERT_TRUE(c == 0 || c == 1 || c == 3 || c == 7 || c == 8 || c == 9 || c == 12 ||
                        c == 15)
                << "colour " << c << " at " << x << "," << y;
        }
    }
    EXPECT_GT(lit, dim);
}

TEST_F(GameOverTest, StatusBoxShowsPlayerBasesAndTurn) {
    GenerateUniverse();
    Game.CurrentPlayer = 2;
    Game.TurnNumber = 7;
    DrawTurnStatus();
    EXPECT_EQ(Pixel(5, 110), 1);
    EXPECT_EQ(Pixel(364, 185), 1);
    EXPECT_EQ(Pixel(365, 185), 0);
    // "Player#2" centred on 185 at y 120, size 2: 128 pixels wide.
    EXPECT_GT(CountColour(121, 120, 248, 135, 15), 0);
    EXPECT_EQ(CountColour(5, 110, 120, 185, 15), 0);
    EXPECT_GT(CountColour(185 - 72, 140, 185 + 71, 155, 15), 0) << "Bases: " << StarBaseCount(2);
    EXPECT_GT(CountColour(185 - 56, 160, 185 + 55, 175, 15), 0) << "Turn: 7";
    EXPECT_EQ(GetTextSize(), 1);
}

TEST_F(GameOverTest, CombatCompleteWaitsForAClickInThePlayerColour) {
    Game.CurrentPlayer = 1;
    GameScreen screen;
    EXPECT_THROW(screen.WaitCombatComplete(), ScriptExhausted);
    EXPECT_GT(CountColour(6, 346, 6 + 35 * 8 - 1, 353, PlayerColour(1)), 0);
    machine.Click(300, 200);
    screen.WaitCombatComplete();
    EXPECT_EQ(machine.ScriptLeft(), 0u);
}

TEST_F(GameOverTest, WorkingLabel) {
    ScreenBattleView view;
    view.ShowWorking();
    EXPECT_EQ(Pixel(576, 0), 1);
    EXPECT_EQ(Pixel(639, 10), 1);
    EXPECT_GT(CountColour(580, 2, 635, 9, 14), 0);
}

// The program's screen, except that the end of the program is a throw, and
// the game-over screen gets its key when it comes.
class WatchedScreen : public GameScreen {
  public:
    explicit WatchedScreen(HeadlessMachine& m) : machine_(m) {}
    void ShowTurnStatus() override {
        ++StatusBoxes;
        GameScreen::ShowTurnStatus();
    }
    void PlayHumanTurn() override { ++HumanTurns; }
    void ShowWinner(const std::string& winText, std::int16_t winColour) override {
        WinText = winText;
        machine_.Wait(2000).Key(' ');
        GameScreen::ShowWinner(winText, winColour);
    }
    void QuitProgram() override { throw ProgramExited(); }

    int StatusBoxes = 0;
    int HumanTurns = 0;
    std::string WinText;

  private:
    HeadlessMachine& machine_;
};

TEST_F(GameOverTest, WholeComputerGameFromTheSetupPageToTheEnd) {
    machine.SetIdleLimit(600'000);
    // All players computers, one base each, then "Start Game".
    machine.Click(30, 145).Click(305, 180).Click(305, 180).Click(305, 180).Click(320, 460);
    WatchedScreen screen(machine);
    EXPECT_THROW(RunSetupScreen(screen), ProgramExited);
    EXPECT_EQ(Game.Settings.BasesPerPlayer, 1);
    EXPECT_EQ(screen.HumanTurns, 0);
    EXPECT_GT(screen.StatusBoxes, 2);
    std::int16_t winner = 0;
    std::string text;
    std::int16_t colour = 0;
    EXPECT_TRUE(CheckVictory(winner, text, colour));
    EXPECT_EQ(screen.WinText, text);
    // The game-over screen is what remains.
    const std::string shown = text.empty() ? std::string(NoWinnerText) : text;
    const int width = 16 * static_cast<int>(shown.size());
    EXPECT_GT(CountColour(320 - width / 2, 180, 320 + width / 2, 195,
                          text.empty() ? NoWinnerColour : colour),
              0);
}

} // namespace
