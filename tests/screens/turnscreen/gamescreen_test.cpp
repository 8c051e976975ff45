// The turn cycle's screen on the headless machine: the command panel of a
// game without humans, the status box, the "Combat Complete" wait, the
// "WORKING" label, a human turn drawn over what the resolution left, and a
// whole computer-only game from the setup page to the program's end.
#include "rules/galaxy/generation.h"
#include "rules/game/victory.h"
#include "rules/ships/fleet.h"
#include "screens/gameover/gameover.h"
#include "screens/setup/setupscreen.h"
#include "screens/turnscreen/battleview_screen.h"
#include "screens/turnscreen/gamescreen.h"
#include "screens/turnscreen/humanturn.h"
#include "screens/turnscreen/turnscreen_fixture.h"

#include <string>

namespace {

using GameScreenTest = TurnScreenTest;

TEST_F(GameScreenTest, WithoutHumansThePanelIsDrawnOnceAtTheStart) {
    GameScreen screen;
    screen.BeginGame(false);
    EXPECT_EQ(CountColour(575, 400, 625, 410, 7), 0) << "no panel: the human turn draws it";
    screen.BeginGame(true);
    // The starbase layout's "EndTurn" button and its "Plasma" button.
    EXPECT_GT(CountColour(575, 400, 625, 410, 7), 100);
    EXPECT_GT(CountColour(376, 308, 430, 316, 7), 50);
}

TEST_F(GameScreenTest, TwoHumansTakeTheirTurnsInTurn) {
    // Hot seat: player 2 moves first (turn 0), then player 1; each names
    // the corporation at its first turn and ends it with "EndTurn".
    Game.Players[2].IsComputer = false;
    Game.Players[1].CorpName = "";
    Game.Players[2].CorpName = "";
    machine.Keys("Second\rD").Keys("First\rD").Key('D').Key('D');
    GameScreen screen;
    ScopedTurnCycleScreen installed(&screen);
    PlayOptions play;
    play.TurnLimit = 4;
    PlayGame(play);
    EXPECT_EQ(machine.ScriptLeft(), 0u);
    EXPECT_EQ(Game.Players[1].CorpName, "First");
    EXPECT_EQ(Game.Players[2].CorpName, "Second");
    EXPECT_EQ(Game.CurrentPlayer, 1);
    EXPECT_EQ(Game.TurnNumber, 2);
}

TEST_F(GameScreenTest, AHumanTurnLeavesNothingOfTheResolutionBehind) {
    Game.Players[1].CorpName = "Kestrel Lines";
    // The turn screen drawn on a clear screen...
    machine.Key('D');
    SeedRandom(5);
    RunHumanTurn();
    const auto clean = Frame();
    // ...and over the status box, the "WORKING" label and "Combat Complete".
    DrawTurnStatus();
    ScreenBattleView view;
    view.ShowWorking();
    machine.Click(500, 100);
    GameScreen().WaitCombatComplete();
    machine.Key('D');
    SeedRandom(5);
    RunHumanTurn();
    EXPECT_EQ(Frame(), clean);
}

TEST_F(GameScreenTest, StatusBoxShowsPlayerBasesAndTurn) {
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

TEST_F(GameScreenTest, CombatCompleteWaitsForAClickInThePlayerColour) {
    Game.CurrentPlayer = 1;
    GameScreen screen;
    EXPECT_THROW(screen.WaitCombatComplete(), ScriptExhausted);
    EXPECT_GT(CountColour(6, 346, 6 + 35 * 8 - 1, 353, PlayerColour(1)), 0);
    machine.Click(300, 200);
    screen.WaitCombatComplete();
    EXPECT_EQ(machine.ScriptLeft(), 0u);
}

TEST_F(GameScreenTest, WorkingLabel) {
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

TEST_F(GameScreenTest, WholeComputerGameFromTheSetupPageToTheEnd) {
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
