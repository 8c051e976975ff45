/*
 * Builds game state with no setup of its own and checks what the records start out holding: the
 * settings, the first turn's counters, each player's record and starting fleet, then the colour
 * numbers given to players. The last test copies and assigns whole states to see that each gets a
 * fresh identity.
 */
#include "rules/core/state.h"

#include "support/fixtures.h"

#include <memory>

using StateTest = GameTest;

TEST_F(StateTest, DefaultsMatchTheSetupScreensStartingValues) {
    const GameSettings& s = Game.Settings;
    EXPECT_TRUE(s.BasesCanBeBombed);
    EXPECT_TRUE(s.BasesCanBeShot);
    EXPECT_TRUE(s.BasesCanMove);
    EXPECT_FALSE(s.BasesCanFire);
    EXPECT_FALSE(s.SeeAll);
    EXPECT_EQ(s.BasesPerPlayer, 3);
    EXPECT_EQ(s.GameType, 1);
    EXPECT_EQ(s.NumPlayers, 2);
    EXPECT_EQ(s.BaseHitPoints, 60);
    EXPECT_EQ(s.BaseDistribution, 0);
    EXPECT_EQ(s.BaseSpeed, 2);
    EXPECT_EQ(s.GameTypeName, "Capture the Flag");
    EXPECT_EQ(s.BasePods, "SS");
    EXPECT_EQ(s.StartingCash, 15000);
    EXPECT_EQ(Game.PlayersInGame, 2);
    EXPECT_EQ(Game.TurnNumber, 0);

    // Slots count from 1 and this list from 0, so slot 1 is "CC", slot 7 is "VS" and slots 8 to 10
    // must be empty. A larger MaxStartShips needs more entries here.
    const char* fleet[] = {"CC", "LC", "LM", "SA", "IS", "BB", "VS", "", "", ""};
    // Goes through every player record, not just the two in the game, since the others need usable
    // defaults too.
    for (int p = 1; p <= MaxPlayers; ++p) {
        const PlayerRecord& player = Game.Players[p];
        EXPECT_EQ(player.IsComputer, p != 1);
        EXPECT_EQ(player.Team, p);
        EXPECT_EQ(player.CargoShipRatio.Bytes,
                  (std::array<std::uint8_t, 6>{0x80, 0x33, 0x33, 0x33, 0x33, 0x33}));
        for (int slot = 1; slot <= MaxStartShips; ++slot) {
            const StartShipRecord& start = s.StartShips[p][slot];
            EXPECT_EQ(start.Pods, fleet[slot - 1]) << "player " << p << " slot " << slot;
            EXPECT_FALSE(start.Booster);
            EXPECT_FALSE(start.RobotCrew);
            EXPECT_EQ(start.EngineType, 1);
        }
    }
}

TEST(PlayerColours, FollowThePlayerNumber) {
    EXPECT_EQ(PlayerColour(1), 10);
    EXPECT_EQ(PlayerColour(2), 12);
    EXPECT_EQ(PlayerColour(3), 13);
    EXPECT_EQ(PlayerColour(4), 11);
    EXPECT_EQ(DarkPlayerColour(2), 4);
}

// A state made from another or assigned is another state of the records, so
// that figures kept from the old one are not taken for the new one's.
TEST(RecordsIdentity, IsNewForEveryCopyAndAssignmentAndIgnoredByEquality) {
    auto before = std::make_unique<GameState>();
    const std::uint64_t first = before->Identity.Value();
    auto copy = std::make_unique<GameState>(*before);
    EXPECT_NE(copy->Identity.Value(), first);
    // Kept before the assignment below, which must replace this value with neither the old one nor
    // the source's.
    const std::uint64_t copied = copy->Identity.Value();
    *copy = *before;
    EXPECT_NE(copy->Identity.Value(), copied);
    EXPECT_NE(copy->Identity.Value(), first);
    EXPECT_TRUE(copy->Identity == before->Identity);
}
