// The cost of play with no screen: a whole computer-only game, one player's
// resolution in a crowded mid-game, and the generation of a galaxy.
#include "rules/computer/computer.h"
#include "rules/core/random.h"
#include "rules/galaxy/generation.h"
#include "rules/game/turncycle.h"
#include "rules/game/victory.h"
#include "rules/resolution/movement.h"
#include "rules/resolution/ordnance.h"
#include "rules/ships/fleet.h"
#include "tools/simulate.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

void FourPlayers(GameSettings& s) {
    s.NumPlayers = 4;
}

// From a fresh galaxy to the victory, two to four computer players. The seeds go
// round a fixed set so that runs compare.
void BM_WholeGame(benchmark::State& state) {
    const int players = static_cast<int>(state.range(0));
    std::uint64_t game = 0;
    std::int64_t turns = 0;
    for (auto _ : state) {
        StartComputerGame(
            SimulationSeed(1000, static_cast<int>(game++ % 32)),
            [players](GameSettings& s) { s.NumPlayers = static_cast<std::int16_t>(players); });
        GameOutcome outcome = PlayGame();
        turns += outcome.PlayerTurns;
        benchmark::DoNotOptimize(outcome.Winner);
    }
    state.counters["player turns/game"] =
        benchmark::Counter(static_cast<double>(turns) / static_cast<double>(state.iterations()));
    // The simulator's figure: whole games a second on one core.
    state.counters["games/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(turns);
}
BENCHMARK(BM_WholeGame)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

int LiveShips() {
    int n = 0;
    for (int p = 1; p <= Game.PlayersInGame; ++p) {
        n += ShipCount(p);
    }
    return n;
}

// A rich four-player game played until the fleets are at their most crowded,
// kept just after a computer turn and before its resolution.
const GameState& CrowdedState() {
    static const GameState crowded = [] {
        StartComputerGame(2024, [](GameSettings& s) {
            FourPlayers(s);
            s.StartingCash = 150000;
        });
        GameState best = Game;
        int most = -1;
        for (int turn = 0; turn < 400; ++turn) {
            RefillSupply();
            AdvancePlayer();
            RunComputerTurn();
            if (int ships = LiveShips(); ships > most) {
                most = ships;
                best = Game;
            }
            bool combat = false;
            ShipUpkeep();
            MoveAllShips(combat);
            ResolveOrdnance(combat);
            std::int16_t winner = 0;
            std::int16_t colour = 0;
            std::string text;
            if (CheckVictory(winner, text, colour)) {
                break;
            }
        }
        return best;
    }();
    return crowded;
}

// One player's resolution: upkeep, both movement passes and the ordnance.
void BM_CrowdedResolution(benchmark::State& state) {
    const GameState& crowded = CrowdedState();
    for (auto _ : state) {
        Game = crowded;
        SeedRandom(7);
        bool combat = false;
        ShipUpkeep();
        MoveAllShips(combat);
        ResolveOrdnance(combat);
        benchmark::DoNotOptimize(combat);
    }
    Game = crowded;
    state.counters["live ships"] = LiveShips();
}
BENCHMARK(BM_CrowdedResolution)->Unit(benchmark::kMicrosecond);

// The computer turn on the same state: purchases end at once (the table is
// full or the money short), the orders go to every ship.
void BM_CrowdedComputerTurn(benchmark::State& state) {
    const GameState& crowded = CrowdedState();
    for (auto _ : state) {
        Game = crowded;
        SeedRandom(7);
        RunComputerTurn();
        benchmark::DoNotOptimize(Game.Players[1].Money);
    }
}
BENCHMARK(BM_CrowdedComputerTurn)->Unit(benchmark::kMicrosecond);

// A new galaxy: 0 Normal (four players), 1 Random and 2 Clustered (two players,
// the most bases each the setup screen allows).
void BM_GenerateUniverse(benchmark::State& state) {
    const auto distribution = static_cast<std::int16_t>(state.range(0));
    Game = GameState{};
    ApplyDefaults();
    Game.Settings.BaseDistribution = distribution;
    Game.Settings.NumPlayers = distribution == 0 ? 4 : 2;
    Game.Settings.BasesPerPlayer = distribution == 0 ? 5 : 4;
    std::uint64_t seed = 0;
    for (auto _ : state) {
        SeedRandom(seed++);
        GenerateUniverse();
        benchmark::DoNotOptimize(Game.Stars[50].Supply);
    }
}
BENCHMARK(BM_GenerateUniverse)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
