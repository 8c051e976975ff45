// The value types the game records are made of: length-prefixed strings, the
// six-byte real of the saved files, and tables indexed from 1, as the game
// numbers its players, ships, stars and buttons.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

// A 32-bit figure the rules do not wrap (money, the turn count), stopped at
// its limits instead of overflowing; within them it is the plain sum.
constexpr std::int32_t Saturated32(std::int64_t value) {
    constexpr std::int64_t Low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t High = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value < Low ? Low : value > High ? High : value);
}

// A 32-bit figure the rules keep in 32 bits as the original did (the score):
// computed wide, then wrapped modulo 2^32, which C++ defines.
constexpr std::int32_t Wrapped32(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// A length byte and N characters. The bytes past the length are kept as they
// are: saved games carry them, and a game saved again must be byte-identical.
template <std::size_t N> struct PString {
    static_assert(N <= 255);
    static constexpr std::size_t Capacity = N;

    std::uint8_t Length = 0;
    std::array<char, N> Chars{};

    PString() = default;
    PString(std::string_view text) {
        Assign(text);
    } // NOLINT: strings convert freely, as in the game

    // Texts longer than the capacity are cut.
    void Assign(std::string_view text) {
        std::size_t n = text.size() < N ? text.size() : N;
        for (std::size_t i = 0; i < n; ++i) {
            Chars[i] = text[i];
        }
        Length = static_cast<std::uint8_t>(n);
    }
    PString& operator=(std::string_view text) {
        Assign(text);
        return *this;
    }
    // The characters within the length; a length above the capacity (only a
    // damaged file could hold one, and loading refuses it) is read as full.
    std::string_view View() const { return {Chars.data(), Length <= N ? Length : N}; }
    std::string Str() const { return std::string(View()); }
    bool Empty() const { return Length == 0; }
    std::size_t Size() const { return View().size(); }
    char operator[](std::size_t i) const { return Chars[i]; }
    char& operator[](std::size_t i) { return Chars[i]; }
    bool operator==(std::string_view text) const { return View() == text; }
};

// The six-byte real of the saved files: byte 0 is the exponent biased by 129
// (0 means zero), bytes 1..5 a 39-bit mantissa with an implied leading one
// (byte 1 least significant) and the sign in the top bit of byte 5.
struct Real48 {
    std::array<std::uint8_t, 6> Bytes{};

    static Real48 FromDouble(double value);
    double ToDouble() const;
    bool operator==(const Real48&) const = default;
};

// A yes/no field of the records: one byte, 0 false, anything else true. The
// byte itself is kept, so a file written by another copy of the game saves
// back unchanged; setting it from a bool writes 0 or 1, as the game does.
struct Flag {
    std::uint8_t Byte = 0;

    constexpr Flag() = default;
    constexpr explicit Flag(bool value) : Byte(value ? 1 : 0) {}
    constexpr Flag& operator=(bool value) {
        Byte = value ? 1 : 0;
        return *this;
    }
    constexpr operator bool() const { return Byte != 0; } // NOLINT: reads as a bool everywhere
};

// A fixed table indexed 1..N, as every loop of the game counts players, slots,
// stars and holes. Index 0 does not exist.
template <typename T, int N> struct OneBased {
    static constexpr int Count = N;
    std::array<T, N> Items{};

    T& operator[](int i) { return Items[static_cast<std::size_t>(i - 1)]; }
    const T& operator[](int i) const { return Items[static_cast<std::size_t>(i - 1)]; }
    auto begin() { return Items.begin(); }
    auto end() { return Items.end(); }
    auto begin() const { return Items.begin(); }
    auto end() const { return Items.end(); }
};
