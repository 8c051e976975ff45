// Any bytes at all: the loader either refuses them, leaving the state as it
// was, or takes them, and then saving gives the very same bytes back.
#include "rules/files/savegame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A fresh state to start each input from.
const GameState& Fresh() {
    static const auto fresh = std::make_unique<GameState>();
    return *fresh;
}

// The state's image in memory: a refused file must leave every byte of the
// state as it was, which one comparison of memory shows.
std::vector<unsigned char> ImageOf(const GameState& state) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&state);
    return {bytes, bytes + sizeof(GameState)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    // Whole-size inputs are where the checks live; pad short ones to reach them.
    std::vector<std::uint8_t> padded;
    if (size < SavedGameSize) {
        padded.assign(data, data + size);
        padded.resize(SavedGameSize, 0);
        padded[5] = static_cast<std::uint8_t>(1 + data[0 % (size ? size : 1)] % 5);
    }
    for (std::span<const std::uint8_t> input : {bytes, std::span<const std::uint8_t>(padded)}) {
        if (input.empty()) {
            continue;
        }
        static const auto state = std::make_unique<GameState>();
        *state = Fresh();
        const std::vector<unsigned char> before = ImageOf(*state);
        std::string error;
        if (DecodeGame(input, *state, error)) {
            std::vector<std::uint8_t> again = EncodeGame(*state);
            if (std::memcmp(again.data(), input.data(), again.size()) != 0) {
                auto [at, ignored] = std::mismatch(again.begin(), again.end(), input.begin());
                auto offset = static_cast<std::size_t>(at - again.begin());
                std::fprintf(stderr, "saved back differently at byte %zu, %s\n", offset,
                             SavedFieldAt(offset).c_str());
                std::abort();
            }
        } else if (ImageOf(*state) != before || error.empty()) {
            std::abort();
        }
    }
    return 0;
}
