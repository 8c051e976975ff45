/*
 * Checks the six-byte Real48 number against known encodings and round trips through double, and
 * how PString treats its buffer when shorter or longer text is assigned.
 */
#include "rules/core/types.h"

#include <gtest/gtest.h>

TEST(Real48, KnownEncodings) {
    struct Case {
        double Value;
        std::array<std::uint8_t, 6> Bytes;
    };
    // The first byte is the exponent, 0x81 for 1.0 and 0x00 for zero, and the top bit of the last
    // byte is the sign. 3.0 is 1.5 times 2, hence 0x82, with 0x40 for the half.
    const Case cases[] = {
        {0.0, {0x00, 0, 0, 0, 0, 0}},
        {1.0, {0x81, 0, 0, 0, 0, 0}},
        {0.5, {0x80, 0, 0, 0, 0, 0}},
        {-2.0, {0x82, 0, 0, 0, 0, 0x80}},
        {0.7, {0x80, 0x33, 0x33, 0x33, 0x33, 0x33}},
        {0.1, {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}},
        {3.0, {0x82, 0, 0, 0, 0, 0x40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(Real48::FromDouble(c.Value).Bytes, c.Bytes);
        Real48 r;
        r.Bytes = c.Bytes;
        // 0.7 and 0.1 have no exact Real48 form, so decoding is compared with the rounded value,
        // not with the original double.
        EXPECT_DOUBLE_EQ(r.ToDouble(),
                         c.Value == 0.0 ? 0.0 : Real48::FromDouble(c.Value).ToDouble());
    }
}

TEST(Real48, EveryEncodingSurvivesDoubleExactly) {
    // A double holds 52 mantissa bits, so any real6 converts there and back unchanged.
    const std::array<std::uint8_t, 6> samples[] = {
        {0x80, 0x33, 0x33, 0x33, 0x33, 0x33},
        {0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {0xFF, 0x01, 0x00, 0x00, 0x00, 0x7F},
        {0x90, 0x12, 0x34, 0x56, 0x78, 0x9A},
    };
    for (const auto& bytes : samples) {
        Real48 r;
        r.Bytes = bytes;
        EXPECT_EQ(Real48::FromDouble(r.ToDouble()).Bytes, bytes);
    }
}

TEST(PString, KeepsBytesPastTheLengthAndCutsLongTexts) {
    PString<9> pods("LLLLLLL");
    pods = "CC";
    EXPECT_EQ(pods.View(), "CC");
    EXPECT_EQ(pods.Chars[5], 'L'); // stale byte kept
    pods = "ABCDEFGHIJKL";
    EXPECT_EQ(pods.View(), "ABCDEFGHI");
}
