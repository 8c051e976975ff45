/*
 * Checks the text helpers: number conversion both ways, padding, trimming, cutting, letter case
 * and the shortest text of a double. Fixed tables pin the edge cases, and the last test compares
 * ShortestText with std::to_chars over random bit patterns, short decimals and the powers of two.
 */
#include "rules/core/text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

TEST(Text, NumbersToText) {
    EXPECT_EQ(IntToText(0), "0");
    EXPECT_EQ(IntToText(40000), "40000");
    EXPECT_EQ(IntToText(std::numeric_limits<std::int32_t>::min()), "-2147483648");
    EXPECT_EQ(ZeroPad(7, 2), "07");
    // The zeros go in front of the finished text, sign included, so -5 at width 4 gives "00-5"; a
    // width below the text's length, even a negative one, adds nothing.
    EXPECT_EQ(ZeroPad(-5, 4), "00-5");
    EXPECT_EQ(ZeroPad(123, 0), "123");
    EXPECT_EQ(ZeroPad(1, -3), "1");
}

TEST(Text, TextToNumbers) {
    struct Case {
        const char* Text;
        std::int32_t Value;
    };
    // Leading spaces, a sign and a $ for hexadecimal are accepted, but digits must then run to the
    // end: "1 " fails on its trailing space. Failure and overflow both give 0, so the result alone
    // cannot tell them from a real zero.
    const Case cases[] = {
        {"7", 7},
        {" -12", -12},
        {"12a", 0},
        {"", 0},
        {"-", 0},
        {"+5", 5},
        {"$1F", 31},
        {"-$10", -16},
        {"2147483647", std::numeric_limits<std::int32_t>::max()},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", 0},
        {"99999999999", 0},
        {"1 ", 0},
        {"   ", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextToInt(c.Text), c.Value) << '"' << c.Text << '"';
    }
}

TEST(Text, PaddingTrimmingAndCutting) {
    EXPECT_EQ(PadRight("Yes", 4), "Yes ");
    EXPECT_EQ(PadRight("Yes", 2), "Yes");
    EXPECT_EQ(Spaces(0), "");
    EXPECT_EQ(Spaces(3), "   ");
    // A request past 255 is cut to 255 characters.
    EXPECT_EQ(Spaces(300).size(), 255U);
    EXPECT_EQ(Trim("  ISS Nova  "), "ISS Nova");
    // Backspace is trimmed like a space.
    EXPECT_EQ(Trim("\b \b"), "");
    EXPECT_EQ(TrimLeft(" \bx "), "x ");
    EXPECT_EQ(TrimRight(" x\b "), " x");
    EXPECT_EQ(RightPart("Vegas", 2), "as");
    EXPECT_EQ(LeftPart("Vegas", 9), "Vegas");
    EXPECT_EQ(LeftPart("Vegas", 0), "");
    EXPECT_EQ(RightPart("Vegas", -1), "");
}

TEST(Text, LetterCase) {
    EXPECT_EQ(UpperText("ml px\x81z"), "ML PX\x81Z");
    EXPECT_EQ(LowerLetter('Q'), 'q');
    EXPECT_EQ(LowerLetter('+'), '+');
    EXPECT_EQ(UpperLetter('q'), 'Q');
    // Bytes outside ASCII, such as 0x81, have no other case here and pass through.
    EXPECT_EQ(UpperLetter('\x81'), '\x81');
    EXPECT_EQ(LowerText("Tu-Jp\xC4Z"), "tu-jp\xC4z");
    EXPECT_EQ(YesNo(true), "Yes");
    EXPECT_EQ(YesNo(false), "No");
}

TEST(Text, ShortestTextOfDoubles) {
    struct Case {
        double Value;
        const char* Text;
    };
    // The shorter of the plain and exponent forms wins, and a tie goes to the plain one: 10000 and
    // 1e+04 both take five characters, but 100000 takes six against five for 1e+05.
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1.0, "1"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},
        {10000, "10000"},
        {100000, "1e+05"},
        {123456, "123456"},
        {0.001, "0.001"},
        {0.0001, "1e-04"},
        {1e17 + 16, "100000000000000016"},
        {0.00001, "1e-05"},
        {1.5e300, "1.5e+300"},
        {5e-324, "5e-324"},
        {1e16, "1e+16"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortestText(c.Value), c.Text) << c.Text;
    }
}

// Every value a saved game or the inspector writes reads as the standard
// library's own shortest text, over the whole range of exponents.
TEST(Text, ShortestTextAgreesWithToChars) {
    std::mt19937_64 bits(42);
    int compared = 0;
    for (int i = 0; i < 200000; ++i) {
        double value = 0;
        const std::uint64_t word = bits();
        // Even rounds take the 64 bits as a double, which reaches extreme exponents; odd rounds
        // divide a whole number from -1000000 to 1000000 by ten to a power from 0 to 15.
        if (i % 2 == 0) {
            std::memcpy(&value, &word, sizeof value);
        } else {
            // Values of a few digits, as money and speeds are.
            value = static_cast<double>(static_cast<std::int64_t>(word % 2000001) - 1000000) /
                    std::pow(10.0, static_cast<double>(word >> 60));
        }
        if (!std::isfinite(value)) {
            continue;
        }
        char buffer[40];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        // to_chars writes no terminating zero, so the string has to end at result.ptr.
        ASSERT_EQ(ShortestText(value), std::string(buffer, result.ptr));
        ++compared;
    }
    EXPECT_GT(compared, 190000);
    // Powers of two, whose rounding interval is lopsided, and their neighbours.
    for (int e = -1074; e <= 1023; ++e) {
        const double power = std::ldexp(1.0, e);
        // Next to 1.0 the neighbour below is 2^-53 away and the one above 2^-52, twice as far.
        for (double value : {power, std::nextafter(power, 0.0), std::nextafter(power, HUGE_VAL)}) {
            if (!std::isfinite(value)) {
                continue;
            }
            char buffer[40];
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
            ASSERT_EQ(ShortestText(value), std::string(buffer, result.ptr)) << e;
        }
    }
}
