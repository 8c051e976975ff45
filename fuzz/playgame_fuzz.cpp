// A saved game the loader takes must play: a few dozen player turns of it,
// with the sanitizers and the standard library's checks on, stop on nothing.
// The input is either a whole saved game or, after a seed byte, a list of
// changes to a fresh one, four bytes each: a kind, two bytes of place and one
// of value. A change puts one byte anywhere, or gives a 16- or 32-bit field
// (found by its number among the fields of its width) the end of its range
// or a small signed number: so the fuzzer reaches the crafted values of every
// field, a money or a turn count at its end included, in a few steps.
#include "rules/core/fields.h"
#include "rules/core/random.h"
#include "rules/core/state.h"
#include "rules/files/savegame.h"
#include "rules/galaxy/generation.h"
#include "rules/game/turncycle.h"
#include "rules/resolution/battleview.h"
#include "rules/ships/fleet.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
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

// Where the 16- and 32-bit fields of a saved game start, in file order.
struct NumberFields {
    std::vector<std::size_t> Short;
    std::vector<std::size_t> Long;
};

const NumberFields& Numbers() {
    static const NumberFields fields = [] {
        NumberFields found;
        std::size_t at = 0;
        auto state = std::make_unique<GameState>();
        ForEachValue(*state, [&](const auto& value) {
            using T = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::int16_t>) {
                found.Short.push_back(at);
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                found.Long.push_back(at);
            }
            if constexpr (std::is_same_v<T, Real48>) {
                at += 6;
            } else if constexpr (std::is_same_v<T, Flag>) {
                at += 1;
            } else if constexpr (std::is_integral_v<T>) {
                at += sizeof(T);
            } else {
                at += 1 + T::Capacity;
            }
        });
        return found;
    }();
    return fields;
}

// Writes a little-endian value of `width` bytes at `at`.
void Put(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) {
        file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

void Change(std::vector<std::uint8_t>& file, std::uint8_t kind, std::size_t place,
            std::uint8_t value) {
    const auto small = static_cast<std::uint32_t>(static_cast<std::int32_t>(value) - 128);
    const bool high = value % 2 == 0;
    const std::vector<std::size_t>& shorts = Numbers().Short;
    const std::vector<std::size_t>& longs = Numbers().Long;
    switch (kind % 5) {
    case 0:
        file[place % SavedGameSize] = value;
        break;
    case 1:
        Put(file, shorts[place % shorts.size()], high ? 0x7FFF : 0x8000, 2);
        break;
    case 2:
        Put(file, longs[place % longs.size()], high ? 0x7FFFFFFF : 0x80000000, 4);
        break;
    case 3:
        Put(file, shorts[place % shorts.size()], small, 2);
        break;
    default:
        Put(file, longs[place % longs.size()], small, 4);
        break;
    }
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
        for (; changes.size() >= 4; changes = changes.subspan(4)) {
            Change(file, changes[0], changes[1] | std::size_t{changes[2]} << 8, changes[3]);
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
    // The score, as the simulator and the turn screen show it.
    play.AfterTurn = [] {
        for (int p = 1; p <= MaxPlayers; ++p) {
            PlayerScore(p);
        }
    };
    PlayGame(play);
    return 0;
}
