// A saved game the loader takes must play: a few dozen player turns of it,
// with the sanitizers and the standard library's checks on, stop on nothing.
// The input is either a whole saved game or a list of changes to a fresh
// one (two bytes of offset, one of value, each), so that the fuzzer reaches
// crafted values of every field without first having to find a whole valid
// file.
#include "rules/core/random.h"
#include "rules/core/savegame.h"
#include "rules/core/state.h"
#include "rules/core/turncycle.h"
#include "rules/galaxy/generation.h"
#include "rules/resolution/battleview.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t PlayerTurns = 40;

const std::vector<std::uint8_t>& FreshGame() {
    static const std::vector<std::uint8_t> bytes = [] {
        StartComputerGame(1);
        return EncodeGame(Game);
    }();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> file;
    std::uint64_t seed = 0;
    if (size == SavedGameSize) {
        file.assign(data, data + size);
    } else {
        file = FreshGame();
        std::span<const std::uint8_t> changes(data, size);
        if (!changes.empty()) {
            seed = changes[0];
            changes = changes.subspan(1);
        }
        for (; changes.size() >= 3; changes = changes.subspan(3)) {
            const std::size_t at = (changes[0] | std::size_t{changes[1]} << 8) % SavedGameSize;
            file[at] = changes[2];
        }
    }
    // As the program has it before a load: the defaults, then the file.
    Game = GameState{};
    ApplyDefaults();
    std::string error;
    if (!DecodeGame(file, Game, error)) {
        return 0;
    }
    Game.JustLoaded = Game.CurrentPlayer > 0;
    SeedRandom(seed);
    SilentBattleView silence;
    ScopedBattleView noView(silence);
    PlayOptions play;
    play.TurnLimit = PlayerTurns;
    // Odd seeds leave the humans as they are: they give no orders, but their
    // ships still move and fight as the records say.
    play.AllComputer = seed % 2 == 0;
    PlayGame(play);
    return 0;
}
