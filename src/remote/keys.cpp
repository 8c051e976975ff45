/*
 * Makes the random keys that go into links and compares a presented key with a stored one.
 */
#include "remote/keys.h"

#include <array>
#include <cstdint>

#include <sys/random.h>

std::string NewLinkKey() {
    std::array<std::uint8_t, 16> bytes{};
    std::size_t got = 0;
    while (got < bytes.size()) {
        // getrandom may return fewer bytes than asked for, so got keeps the place and the loop
        // asks for the rest.
        const ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
        if (n <= 0) {
            return {};
        }
        got += static_cast<std::size_t>(n);
    }
    static constexpr char Hex[] = "0123456789abcdef";
    std::string key;
    for (std::uint8_t b : bytes) {
        key.push_back(Hex[b >> 4]);
        key.push_back(Hex[b & 15]);
    }
    return key;
}

bool KeysEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    // Differing bits gather in diff instead of ending the loop at the first mismatch.
    unsigned diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        diff |= static_cast<unsigned>(static_cast<unsigned char>(a[i]) ^
                                      static_cast<unsigned char>(b[i]));
    }
    return diff == 0;
}
