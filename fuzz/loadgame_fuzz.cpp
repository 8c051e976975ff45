// Any bytes at all: the loader either refuses them, leaving the state as it
// was, or takes them, and then saving gives the very same bytes back.
#include "rules/core/savegame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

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
        auto state = std::make_unique<GameState>();
        std::vector<std::uint8_t> before = EncodeGame(*state);
        std::string error;
        if (DecodeGame(input, *state, error)) {
            std::vector<std::uint8_t> again = EncodeGame(*state);
            auto [at, ignored] = std::mismatch(again.begin(), again.end(), input.begin());
            if (at != again.end()) {
                auto offset = static_cast<std::size_t>(at - again.begin());
                std::fprintf(stderr, "saved back differently at byte %zu, %s\n", offset,
                             SavedFieldAt(offset).c_str());
                std::abort();
            }
        } else if (EncodeGame(*state) != before || error.empty()) {
            std::abort();
        }
    }
    return 0;
}
