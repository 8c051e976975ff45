/*
 * Checks when CheckVictory calls the game over and what it reports. A table of cases sets up teams
 * and starbases in the global Game and compares the result, winner, text and colour. Two separate
 * tests cover which ships count as flags and a game type that counts none.
 */
#include "rules/game/victory.h"

#include "rules/core/state.h"
#include "support/fixtures.h"

#include <vector>

namespace {

// Winner is a player number when one player wins alone but a team number when the team is shared;
// Colour changes with it, to 14 for a team.
struct VictoryCase {
    const char* Name;
    int Players;
    std::vector<int> Teams;     // team of players 1..Players
    std::vector<int> BasesHeld; // players that keep one starbase
    bool Over;
    int Winner;
    const char* Text;
    int Colour;
};

class VictoryTest : public GameTest, public ::testing::WithParamInterface<VictoryCase> {};

// Sets both flags, because a slot counts only when it is in use and a starbase.
void GiveStarBase(int p, int slot) {
    ShipRecord& base = Game.Players[p].Ships[slot];
    base.InUse = true;
    base.IsStarBase = true;
    base.Armor = 60;
}

TEST_P(VictoryTest, NamesTheLastTeamHoldingStarBases) {
    const VictoryCase& c = GetParam();
    Game.PlayersInGame = static_cast<std::int16_t>(c.Players);
    // Gives each player, absent ones included, a team of its own first, so a row that lists fewer
    // teams leaves no accidental allies.
    for (int p = 1; p <= MaxPlayers; ++p) {
        Game.Players[p].Team = static_cast<std::uint8_t>(p);
    }
    // The list counts from 0 and players from 1, so entry 0 is player 1's team.
    for (std::size_t i = 0; i < c.Teams.size(); ++i) {
        Game.Players[static_cast<int>(i) + 1].Team = static_cast<std::uint8_t>(c.Teams[i]);
    }
    for (int p : c.BasesHeld) {
        GiveStarBase(p, 7);
    }

    // Start values that no win produces, so it shows which outputs were written. While play goes
    // on they must stay; with nobody left only the winner changes, to 0.
    std::int16_t winner = -1;
    std::string text = "untouched";
    std::int16_t colour = -1;
    ASSERT_EQ(CheckVictory(winner, text, colour), c.Over);
    if (!c.Over) {
        EXPECT_EQ(winner, -1);
        EXPECT_EQ(text, "untouched");
        return;
    }
    EXPECT_EQ(winner, c.Winner);
    EXPECT_EQ(text, c.Text);
    EXPECT_EQ(colour, c.Colour);
}

// Each name becomes part of a test name, so it must be unique and without spaces. In
// TeamWinsAsATeam the teams are 1, 2, 1 and only player 3 holds a base, so the winner is 1, the
// team, not 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, VictoryTest,
    ::testing::Values(
        VictoryCase{"TwoTeamsWithBasesPlayOn", 2, {1, 2}, {1, 2}, false, 0, "", 0},
        VictoryCase{"PlayerOneAlone", 2, {1, 2}, {1}, true, 1, "Player #1 wins!", 10},
        VictoryCase{"PlayerTwoAlone", 2, {1, 2}, {2}, true, 2, "Player #2 wins!", 12},
        VictoryCase{"PlayerThreeAlone", 3, {1, 2, 3}, {3}, true, 3, "Player #3 wins!", 13},
        VictoryCase{"PlayerFourAlone", 4, {1, 2, 3, 4}, {4}, true, 4, "Player #4 wins!", 11},
        // Players 1 and 3 share team 1: the team wins although only player 3 holds a base.
        VictoryCase{"TeamWinsAsATeam", 3, {1, 2, 1}, {3}, true, 1, "Team #1 wins!", 14},
        VictoryCase{
            "AlliesTogetherEndTheGame", 4, {2, 2, 3, 3}, {3, 4}, true, 3, "Team #3 wins!", 14},
        // A team number no other player shares wins as that player.
        VictoryCase{"LoneMemberOfAStrangeTeam", 2, {4, 1}, {1}, true, 1, "Player #1 wins!", 10},
        VictoryCase{"NobodyLeft", 2, {1, 2}, {}, true, 0, "untouched", -1},
        // Absent players never count, even with bases in their records.
        VictoryCase{
            "AbsentPlayersDoNotCount", 2, {1, 2, 3, 4}, {1, 3, 4}, true, 1, "Player #1 wins!", 10}),
    [](const ::testing::TestParamInfo<VictoryCase>& c) { return std::string(c.param.Name); });

using VictoryRules = GameTest;

TEST_F(VictoryRules, OnlyLiveStarBasesAreFlags) {
    Game.PlayersInGame = 2;
    GiveStarBase(1, 1);
    // Player 2 has a warship and a free slot that still says "starbase".
    ShipRecord& ship = Game.Players[2].Ships[1];
    ship.InUse = true;
    ship.Armor = 10;
    // This slot is not in use, so its leftover flag must not keep player 2 in the game.
    Game.Players[2].Ships[2].IsStarBase = true;

    std::int16_t winner = 0;
    std::string text;
    std::int16_t colour = 0;
    ASSERT_TRUE(CheckVictory(winner, text, colour));
    EXPECT_EQ(text, "Player #1 wins!");
}

TEST_F(VictoryRules, OtherGameTypesCountNoFlags) {
    Game.PlayersInGame = 2;
    GiveStarBase(1, 1);
    GiveStarBase(2, 1);
    // With two sides holding bases the table's first row plays on, but under this game type the
    // game is over at once with winner 0 and no text.
    Game.Settings.GameType = 2;
    std::int16_t winner = 5;
    std::string text = "untouched";
    std::int16_t colour = 0;
    EXPECT_TRUE(CheckVictory(winner, text, colour));
    EXPECT_EQ(winner, 0);
    EXPECT_EQ(text, "untouched");
}

} // namespace
