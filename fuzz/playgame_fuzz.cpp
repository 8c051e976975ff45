// A saved game the loader takes must play: a few dozen player turns of it,
// with the sanitizers and the standard library's checks on, stop on nothing.
// The input is a saved game or changes to a fresh one (savedgame_input.h).
#include "savedgame_input.h"

#include "rules/core/random.h"
#include "rules/core/state.h"
#include "rules/game/turncycle.h"
#include "rules/resolution/battleview.h"
#include "rules/ships/fleet.h"

#include <cstdint>
#include <string>

namespace {

constexpr std::int64_t PlayerTurns = 40;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzedGame input = SavedGameFromInput({data, size});
    if (!LoadFuzzedGame(input)) {
        return 0;
    }
    const std::uint64_t seed = input.Seed;
    Game.JustLoaded = Game.CurrentPlayer > 0;
    SeedRandom(seed);
    SilentBattleView silence;
    ScopedBattleView noView(silence);
    PlayOptions play;
    play.TurnLimit = PlayerTurns;
    // Odd seeds leave the humans as they are: they give no orders, but their
    // ships still move and fight as the records say.
    play.AllComputer = seed % 2 == 0;
    // The score, as the simulator and the turn screen show it.
    play.AfterTurn = [] {
        for (int p = 1; p <= MaxPlayers; ++p) {
            PlayerScore(p);
        }
    };
    PlayGame(play);
    return 0;
}
