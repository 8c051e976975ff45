/*
 * Holds each thread's game, hands out the numbers that tell whole states apart, and fills in the
 * default settings.
 */
#include "rules/core/state.h"

#include <atomic>

constinit thread_local GameState Game;

std::uint64_t RecordsIdentity::Fresh() {
    // Shared by the simulator's threads: no two states anywhere get one number.
    static std::atomic<std::uint64_t> last{0};
    // fetch_add returns the old count, so the first number is 1 and 0 stays with default-built
    // states. Relaxed order is enough, since only uniqueness matters.
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Writes into Game field by field, so its Identity does not change, and ships in play, stars and
// money stay as they were.
void ApplyDefaults() {
    Game.TurnNumber = 0;
    Game.PlayersInGame = 2;
    Game.SoundOff = false;
    Game.FastMode = false;

    for (int p = 1; p <= MaxPlayers; ++p) {
        PlayerRecord& player = Game.Players[p];
        player.IsComputer = p != 1;
        player.CargoShipRatio = Real48::FromDouble(0.7);
        player.Reserved = 0;
        player.Team = static_cast<std::uint8_t>(p);
    }

    GameSettings& s = Game.Settings;
    s.SeeAll = false;
    for (int p = 1; p <= MaxPlayers; ++p) {
        Game.Players[p].Team = static_cast<std::uint8_t>(p);
        for (StartShipRecord& start : s.StartShips[p]) {
            start.Pods = "";
            start.Booster = false;
            start.RobotCrew = false;
            start.EngineType = 1;
        }
    }

    Game.Scenario = 0;
    s.GameTypeName = "Capture the Flag";
    s.StartingCash = 15000;
    s.BaseHitPoints = 60;
    s.BasesCanBeBombed = true;
    s.BasesCanBeShot = true;
    s.GameType = 1;
    s.NumPlayers = 2;
    s.BasesPerPlayer = 3;
    s.BasesCanFire = false;
    s.BasesCanMove = true;
    s.BasePods = "SS";
    s.BaseDistribution = 0;
    s.BaseSpeed = 2;

    // Seven entries fill slots 1..7 of the ten; 8..10 keep what the loop above gave them.
    static constexpr const char* StartingFleet[] = {"CC", "LC", "LM", "SA", "IS", "BB", "VS"};
    for (int p = 1; p <= MaxPlayers; ++p) {
        int slot = 1;
        for (const char* pods : StartingFleet) {
            s.StartShips[p][slot++].Pods = pods;
        }
    }
}

// p must be 1..4, as it indexes the table directly. Player 1 gets 10, which DarkPlayerColour turns
// into 2.
int PlayerColour(int p) {
    static constexpr int Colours[MaxPlayers] = {10, 12, 13, 11};
    return Colours[p - 1];
}
