/*
 * Turns fuzzer bytes into the image of a saved game and loads it into the global Game. An input of
 * exactly SavedGameSize bytes is used untouched; any other length is read as edits to a fresh
 * game. The fresh image and the table of field offsets are each built once, on first use, and then
 * shared by later inputs. Building the fresh image overwrites Game, so SavedGameFromInput must run
 * before LoadFuzzedGame, as its parameter already forces.
 */
#include "savedgame_input.h"

#include "rules/core/fields.h"
#include "rules/core/state.h"
#include "rules/files/savegame.h"
#include "rules/galaxy/generation.h"

#include <memory>
#include <string>
#include <type_traits>

namespace {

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
        // Offsets are the running sum of encoded widths, so the visiting order and the widths
        // below must match what EncodeGame writes; one wrong width shifts each later offset.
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
                // Other types count as strings: a length byte and the full capacity, however short
                // the text.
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
    // Maps 0..255 to -128..127. The unsigned form keeps the sign bits: value 0 gives 0xFFFFFF80,
    // of which a 16-bit field takes 0xFF80, still -128.
    const auto small = static_cast<std::uint32_t>(static_cast<std::int32_t>(value) - 128);
    const bool high = value % 2 == 0;
    const std::vector<std::size_t>& shorts = Numbers().Short;
    const std::vector<std::size_t>& longs = Numbers().Long;
    switch (kind % 5) {
    case 0:
        // The remainder keeps any place inside the file, so no change is wasted.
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

FuzzedGame SavedGameFromInput(std::span<const std::uint8_t> input) {
    FuzzedGame game;
    if (input.size() == SavedGameSize) {
        game.File.assign(input.begin(), input.end());
        return game;
    }
    game.File = FreshGame();
    std::span<const std::uint8_t> changes = input;
    if (!changes.empty()) {
        game.Seed = changes[0];
        changes = changes.subspan(1);
    }
    // One to three bytes left at the end are ignored.
    for (; changes.size() >= 4; changes = changes.subspan(4)) {
        Change(game.File, changes[0], changes[1] | std::size_t{changes[2]} << 8, changes[3]);
    }
    return game;
}

bool LoadFuzzedGame(const FuzzedGame& game) {
    // Game outlives a single input, so it is blanked to keep one run from leaking into the next.
    Game = GameState{};
    ApplyDefaults();
    std::string error;
    return DecodeGame(game.File, Game, error);
}
