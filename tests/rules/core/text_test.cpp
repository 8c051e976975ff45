#include "rules/core/text.h"

#include <gtest/gtest.h>

#include <limits>

TEST(Text, NumbersToText) {
    EXPECT_EQ(IntToText(0), "0");
    EXPECT_EQ(IntToText(40000), "40000");
    EXPECT_EQ(IntToText(std::numeric_limits<std::int32_t>::min()), "-2147483648");
    EXPECT_EQ(ZeroPad(7, 2), "07");
    EXPECT_EQ(ZeroPad(-5, 4), "00-5");
    EXPECT_EQ(ZeroPad(123, 0), "123");
    EXPECT_EQ(ZeroPad(1, -3), "1");
}

TEST(Text, TextToNumbers) {
    struct Case {
        const char* Text;
        std::int32_t Value;
    };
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
    EXPECT_EQ(Spaces(300).size(), 255U);
    EXPECT_EQ(Trim("  ISS Nova  "), "ISS Nova");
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
    EXPECT_EQ(UpperLetter('\x81'), '\x81');
    EXPECT_EQ(LowerText("Tu-Jp\xC4Z"), "tu-jp\xC4z");
    EXPECT_EQ(YesNo(true), "Yes");
    EXPECT_EQ(YesNo(false), "No");
}
