// The cost of saving and loading: the codec of a game in mid-play, without the disk.
#include "rules/files/savegame.h"
#include "rules/galaxy/generation.h"
#include "rules/game/turncycle.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::vector<std::uint8_t> MidGame() {
    StartComputerGame(7, {});
    PlayOptions play;
    play.TurnLimit = 40;
    PlayGame(play);
    return EncodeGame(Game);
}

void BM_EncodeGame(benchmark::State& state) {
    MidGame();
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes = EncodeGame(Game);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * SavedGameSize));
}
BENCHMARK(BM_EncodeGame);

// Decoding includes the checks a file must pass before it replaces the game.
void BM_DecodeGame(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = MidGame();
    auto into = std::make_unique<GameState>();
    std::string error;
    for (auto _ : state) {
        bool ok = DecodeGame(bytes, *into, error);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * SavedGameSize));
}
BENCHMARK(BM_DecodeGame);

} // namespace
