// A whole human turn on a generated game: design and buy a ship, select
// it, send it somewhere, rename it, switch the mode, end the turn. The
// saved game afterwards must equal the stored one byte for byte; set
// VARGOLEX_UPDATE_GOLDEN=1 to write it anew after a deliberate change.
#include "rules/core/random.h"
#include "rules/files/savegame.h"
#include "screens/turnscreen/humanturn.h"
#include "screens/turnscreen/turnscreen_fixture.h"
#include "support/fixtures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

class WholeTurnTest : public TurnScreenTest {};

TEST_F(WholeTurnTest, SavedGameAfterAScriptedTurnIsAsStored) {
    SeedRandom(11);
    GenerateUniverse();
    Game.Players[1].IsComputer = false;
    Game.CurrentPlayer = 1;
    Game.Players[1].CorpName = "";

    machine.Keys("Kestrel Lines\r"); // the corporation's name is asked first
    machine.Keys("LLM-\rY");         // a design, bought at the first starbase
    machine.Key('[');                // back round to the new ship, the last slot
    machine.Click(3 * (20 + 59) + 6, 3 * (-15 + 59) + 6); // its destination (20, -15)
    machine.Keys("NWandering Star\r");                    // a new name
    machine.Key('&');                                     // AutoMine base select mode
    machine.Key('D');
    RunHumanTurn();
    ASSERT_EQ(machine.ScriptLeft(), 0u);

    const std::vector<std::uint8_t> bytes = EncodeGame(Game);
    const std::filesystem::path stored =
        std::filesystem::path(VARGOLEX_GOLDEN_DIR) / "whole-turn.sv";
    if (std::getenv("VARGOLEX_UPDATE_GOLDEN") != nullptr) {
        WriteBytes(stored, bytes);
    }
    const std::vector<unsigned char> expected = ReadBytes(stored);
    ASSERT_EQ(expected.size(), SavedGameSize) << stored;
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.end()), expected);
}

} // namespace
