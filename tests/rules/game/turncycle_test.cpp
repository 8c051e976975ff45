/*
 * Plays turns through PlayGame, RunGame and AdvancePlayer with a screen that records instead of
 * drawing. The cycle calls back into that screen, and the tests then compare its records, the
 * global Game and the returned outcome. A hook run inside the human turn lets a test change the
 * position in mid-turn, as a loaded game or a lost base would. The fixture must register the
 * screen before play starts, and a turn limit ends the games that nobody wins.
 */
#include "rules/game/turncycle.h"

#include "rules/computer/helpers.h"
#include "rules/core/state.h"
#include "support/fixtures.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// Writes down what the cycle asks of the screen; the human turn runs a hook.
class RecordingScreen : public TurnCycleScreen {
  public:
    // The recorded words are not always the method names: ShowTurnStatus writes "DrawTurnStatus"
    // and PlayHumanTurn writes "RunHumanTurn". Count and the comparisons must use the recorded
    // form.
    std::vector<std::string> Events;
    std::vector<std::pair<int, int>> HumanTurns; // (player, turn number)
    // May be empty, in which case the human turn does nothing but get recorded.
    std::function<void()> OnHumanTurn;

    void BeginGame(bool noHumanLeft) override {
        Events.push_back(noHumanLeft ? "BeginGame computers" : "BeginGame");
    }
    void ShowTurnStatus() override {
        Events.push_back("DrawTurnStatus " + std::to_string(Game.CurrentPlayer));
    }
    void PlayHumanTurn() override {
        // Recorded before the hook runs, so a hook that changes the current player does not alter
        // which turn was noted.
        Events.push_back("RunHumanTurn " + std::to_string(Game.CurrentPlayer));
        HumanTurns.emplace_back(Game.CurrentPlayer, Game.TurnNumber);
        if (OnHumanTurn) {
            OnHumanTurn();
        }
    }
    void WaitCombatComplete() override {
        Events.push_back("WaitCombatComplete " + std::to_string(Game.CurrentPlayer));
    }
    void ShowWinner(const std::string& text, std::int16_t colour) override {
        Events.push_back("ShowGameOver " + text + " " + std::to_string(colour));
    }
    // Only takes a note and returns, so RunGame comes back to the test.
    void QuitProgram() override { Events.push_back("ExitProgram"); }

    int Count(std::string_view prefix) const {
        int n = 0;
        for (const std::string& e : Events) {
            // Finding the prefix at position 0 means the event starts with it, so
            // "WaitCombatComplete" counts the event for any player and "WaitCombatComplete 2" only
            // that for player 2.
            n += e.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return n;
    }
};

class TurnCycleTest : public GameTest {
  protected:
    RecordingScreen Screen;

    // The fleets are emptied after the base set-up, so only ships a test places take part. Supply
    // at the stars keeps the refill from happening, and their common corner is away from the bases
    // that Humans places.
    void SetUp() override {
        GameTest::SetUp();
        ClearFleets();
        SetTurnCycleScreen(&Screen);
        Game.CurrentPlayer = 1;
        Game.TurnNumber = 0;
        for (StarRecord& star : Game.Stars) {
            star.Supply = 1000;
            star.StarX = 50;
            star.StarY = 50;
        }
    }
    // Screen goes away with the fixture, so the cycle must not keep a pointer to it.
    void TearDown() override { SetTurnCycleScreen(nullptr); }

    // n human players, each with one starbase far from the others.
    void Humans(int n) {
        // Both counts are set because they are separate values: the setting decides who gets a
        // turn, as a later test shows by making them differ.
        Game.Settings.NumPlayers = static_cast<std::int16_t>(n);
        Game.PlayersInGame = static_cast<std::int16_t>(n);
        for (int p = 1; p <= MaxPlayers; ++p) {
            Game.Players[p].IsComputer = false;
        }
        for (int p = 1; p <= n; ++p) {
            // Puts the bases of players 1 to 4 at x -20, 0, 20 and 40. A base each keeps the
            // players in the game, so it runs to its turn limit.
            PutStarBase(p, 1, -40 + 20 * p, -40);
        }
    }
    std::vector<int> HumanPlayers() const {
        std::vector<int> order;
        for (auto [player, turn] : Screen.HumanTurns) {
            order.push_back(player);
        }
        return order;
    }
};

TEST_F(TurnCycleTest, PlayersTakeTurnsInOrderAndTheTurnCountsWraps) {
    Humans(2);
    PlayOptions options;
    options.TurnLimit = 4;
    GameOutcome outcome = PlayGame(options);
    EXPECT_FALSE(outcome.Over);
    EXPECT_EQ(outcome.PlayerTurns, 4);
    // The cycle moves on before it plays, so a game standing at player 1 opens with player 2. The
    // turn number rises when play wraps back to player 1.
    EXPECT_EQ(Screen.HumanTurns,
              (std::vector<std::pair<int, int>>{{2, 0}, {1, 1}, {2, 1}, {1, 2}}));
}

TEST_F(TurnCycleTest, TheTurnCountStopsAtItsLargestValue) {
    Humans(2);
    Game.CurrentPlayer = 2;
    // One below the largest 32-bit signed value: the first wrap reaches the limit, and the second
    // must leave it there while the player still changes.
    Game.TurnNumber = 2147483646;
    AdvancePlayer();
    EXPECT_EQ(Game.TurnNumber, 2147483647);
    Game.CurrentPlayer = 2;
    AdvancePlayer();
    EXPECT_EQ(Game.CurrentPlayer, 1);
    EXPECT_EQ(Game.TurnNumber, 2147483647);
}

TEST_F(TurnCycleTest, TheNumberOfPlayersSettingDecidesWhoMoves) {
    Humans(3);
    // A fourth record in play is never given a turn: the setting counts.
    Game.PlayersInGame = 4;
    PutStarBase(4, 1, 40, 40);
    PlayOptions options;
    options.TurnLimit = 6;
    PlayGame(options);
    // Starts with player 2 for the same reason as above and wraps after 3, although player 4 has a
    // base and counts as in play.
    EXPECT_EQ(HumanPlayers(), (std::vector<int>{2, 3, 1, 2, 3, 1}));
}

TEST_F(TurnCycleTest, AJustLoadedGameResumesItsPlayer) {
    Humans(3);
    Game.CurrentPlayer = 3;
    Game.TurnNumber = 12;
    Game.JustLoaded = true;
    PlayOptions options;
    options.TurnLimit = 2;
    PlayGame(options);
    // A loaded game skips the first step to the next player, so player 3 moves at turn 12 and the
    // wrap to player 1 then gives 13. The flag is used up, or each later turn would repeat the
    // same player.
    EXPECT_EQ(Screen.HumanTurns, (std::vector<std::pair<int, int>>{{3, 12}, {1, 13}}));
    EXPECT_FALSE(Game.JustLoaded);
}

TEST_F(TurnCycleTest, ALoadDuringAHumanTurnSkipsItsResolution) {
    Humans(2);
    ShipRecord& ship = PutShip(2, 2, "SS", 0, 0);
    ship.DestX = 40; // speed 17: 17 squares per resolution
    ship.DestY = 0;
    bool loaded = false;
    // Acts on the first turn only. The flag it sets makes the cycle drop that turn's resolution
    // and resume with player 2 without moving on.
    Screen.OnHumanTurn = [&] {
        if (!loaded) {
            // What the options menu leaves behind: another position, player 2 to move.
            loaded = true;
            Game.CurrentPlayer = 2;
            Game.JustLoaded = true;
        }
    };
    PlayOptions options;
    options.TurnLimit = 2;
    PlayGame(options);
    // The abandoned turn counts towards the limit of two; otherwise player 1 would have moved as
    // well.
    EXPECT_EQ(HumanPlayers(), (std::vector<int>{2, 2}));
    // Only the second turn was resolved: the ship moved once, not twice.
    EXPECT_EQ(ship.LocX, 17);
}

TEST_F(TurnCycleTest, SupplyRefillOnlyWhenNoStarHoldsAny) {
    Humans(2);
    for (StarRecord& star : Game.Stars) {
        star.Supply = 0;
    }
    Game.Stars[50].StarX = -33;
    Game.Stars[50].StarY = 17;
    Game.Stars[3].Supply = -5; // negative supply is none
    StarRecord seen;
    // Copies the star during the human turn, which shows that the refill comes before the player
    // acts and keeps the rest of the turn out of the comparison.
    Screen.OnHumanTurn = [&] { seen = Game.Stars[50]; };
    PlayOptions options;
    options.TurnLimit = 1;
    PlayGame(options);
    EXPECT_EQ(seen.StarX, 0);
    EXPECT_EQ(seen.StarY, 0);
    EXPECT_EQ(seen.Supply, 100000);

    // With supply left somewhere nothing moves.
    Game.Stars[50] = StarRecord{-33, 17, 0};
    // A single unit at one star is enough to stop the refill.
    Game.Stars[7].Supply = 1;
    PlayGame(options);
    EXPECT_EQ(Game.Stars[50].StarX, -33);
    EXPECT_EQ(Game.Stars[50].Supply, 0);
}

TEST_F(TurnCycleTest, StatusBoxOnlyWhenNoHumanIsLeft) {
    Humans(2);
    PlayOptions options;
    options.TurnLimit = 2;
    PlayGame(options);
    EXPECT_EQ(Screen.Count("DrawTurnStatus"), 0);
    EXPECT_EQ(Screen.Events.front(), "BeginGame");

    // Count goes over everything recorded, so the events of the first game have to go before the
    // second.
    Screen.Events.clear();
    Game.Players[1].IsComputer = true;
    Game.Players[2].IsComputer = true;
    Game.Players[1].Money = 0; // nothing to buy: the fleets stay put
    Game.Players[2].Money = 0;
    PlayGame(options);
    EXPECT_EQ(Screen.Events.front(), "BeginGame computers");
    EXPECT_EQ(Screen.Count("DrawTurnStatus"), 2);
    EXPECT_EQ(Screen.Count("RunHumanTurn"), 0);
}

TEST_F(TurnCycleTest, OnlyAHumanWaitsAfterAFight) {
    Humans(2);
    Game.Players[1].IsComputer = true;
    Game.Players[1].Money = 0;
    // Each side has a gunship beside an enemy gunship: both turns show a fight.
    PutShip(1, 2, "LLLLLL", 0, 0).Armor = 200;
    PutShip(2, 2, "LLLLLL", 1, 0).Armor = 200;
    PlayOptions options;
    options.TurnLimit = 2;
    PlayGame(options);
    // Player 2 moves first, then the computer. The gunships must outlast the first fight, or the
    // computer's turn would have none and a count of one would prove nothing about computers.
    EXPECT_EQ(Screen.Count("WaitCombatComplete"), 1);
    EXPECT_EQ(Screen.Count("WaitCombatComplete 2"), 1);
}

TEST_F(TurnCycleTest, NoWaitWithoutAFight) {
    Humans(2);
    PlayOptions options;
    options.TurnLimit = 2;
    PlayGame(options);
    EXPECT_EQ(Screen.Count("WaitCombatComplete"), 0);
}

TEST_F(TurnCycleTest, PlayingEveryoneAsComputerLeavesTheRecords) {
    Humans(2);
    Game.Players[1].Money = 0;
    Game.Players[2].Money = 0;
    PlayOptions options;
    options.TurnLimit = 2;
    // Makes the cycle treat both players as computers for this call, while their records must
    // still say human afterwards.
    options.AllComputer = true;
    PlayGame(options);
    EXPECT_EQ(Screen.Count("RunHumanTurn"), 0);
    EXPECT_FALSE(Game.Players[1].IsComputer);
    EXPECT_FALSE(Game.Players[2].IsComputer);
}

TEST_F(TurnCycleTest, RunGameEndsWithTheGameOverScreenAndTheExit) {
    Humans(2);
    // Player 1 loses its last starbase during player 2's first turn.
    Screen.OnHumanTurn = [] { Game.Players[1].Ships[1].InUse = false; };
    // No turn limit is given here, so the victory is what ends the game.
    RunGame();
    // Stops the test before the index below, since size() is unsigned and subtracting 2 from a
    // smaller size would wrap to a huge number.
    ASSERT_GE(Screen.Events.size(), 2u);
    EXPECT_EQ(Screen.Events[Screen.Events.size() - 2], "ShowGameOver Player #2 wins! 12");
    EXPECT_EQ(Screen.Events.back(), "ExitProgram");
    EXPECT_EQ(Screen.Count("RunHumanTurn"), 1);
}

TEST_F(TurnCycleTest, PlayGameReportsTheVictory) {
    Humans(2);
    Screen.OnHumanTurn = [] { Game.Players[1].Ships[1].InUse = false; };
    GameOutcome outcome = PlayGame();
    EXPECT_TRUE(outcome.Over);
    EXPECT_EQ(outcome.Winner, 2);
    EXPECT_EQ(outcome.WinText, "Player #2 wins!");
    EXPECT_EQ(outcome.WinColour, 12);
    // The turn that decides the game is counted too.
    EXPECT_EQ(outcome.PlayerTurns, 1);
}

TEST_F(TurnCycleTest, NoHumanLeftLooksForHumansWithShips) {
    Humans(3);
    EXPECT_FALSE(NoHumanLeft());
    // A human holding only a starbase is still in the game.
    Game.Players[1].IsComputer = true;
    // Player 3 is now the only human, and its starbase alone is enough to keep the answer false.
    Game.Players[2].IsComputer = true;
    EXPECT_FALSE(NoHumanLeft());
    // The last human loses everything.
    Game.Players[3].Ships[1].InUse = false;
    EXPECT_TRUE(NoHumanLeft());
    // Absent players are not looked at.
    Game.Players[4].IsComputer = false;
    // Player 4 is human and has a ship, but the game has three players, so the answer stays the
    // same.
    PutShip(4, 1, "LL");
    EXPECT_TRUE(NoHumanLeft());
}

} // namespace
