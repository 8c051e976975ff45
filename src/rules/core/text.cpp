/*
 * Plain text helpers that take their input by view or value and return new strings, with no shared
 * state. TextToInt reports bad input as 0 rather than as an error, so callers cannot tell it from
 * a real zero. The padding routines pass their result through Cut to respect MaxTextLength.
 * ShortestText is the involved one: it searches for the fewest digits that survive a round trip,
 * lays them out in two forms and returns the shorter.
 */
#include "rules/core/text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

std::string Cut(std::string text) {
    if (text.size() > MaxTextLength) {
        text.resize(MaxTextLength);
    }
    return text;
}

// Backspace counts as blank here, but tabs and line ends do not and stop the trimming.
bool IsTrimmed(char c) {
    return c == ' ' || c == '\b';
}

int DigitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') {
        v = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        v = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        v = c - 'A' + 10;
    }
    // The base decides last: 'A' is worth 10, which passes for base 16 and becomes -1 for base 10.
    // A character that is no digit at all is -1 already and passes through.
    return v < base ? v : -1;
}

} // namespace

std::string IntToText(std::int32_t value) {
    return std::to_string(value);
}

std::int32_t TextToInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    }
    // Nothing is left after the blanks, sign or "$", so texts such as "-" and "$" give 0.
    if (i >= text.size()) {
        return 0;
    }
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        int digit = DigitValue(text[i], base);
        if (digit < 0) {
            return 0;
        }
        value = value * base + digit;
        // Stopping inside the loop keeps a long run of digits from overflowing 64 bits. The limit
        // is one above the int32 maximum so that "-2147483648" gets through; the same digits
        // without the minus are refused by the range check below.
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) {
            return 0;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > std::numeric_limits<std::int32_t>::max() ||
        value < std::numeric_limits<std::int32_t>::min()) {
        return 0;
    }
    return static_cast<std::int32_t>(value);
}

std::string ZeroPad(std::int32_t value, std::int32_t width) {
    std::string text = IntToText(value);
    if (width > static_cast<std::int32_t>(text.size())) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    }
    return Cut(std::move(text));
}

std::string PadRight(std::string_view text, std::int32_t width) {
    std::string padded(text);
    if (width > static_cast<std::int32_t>(padded.size())) {
        padded.append(static_cast<std::size_t>(width) - padded.size(), ' ');
    }
    return Cut(std::move(padded));
}

std::string Spaces(int n) {
    return n > 0 ? Cut(std::string(static_cast<std::size_t>(n), ' ')) : "";
}

std::string TrimLeft(std::string_view text) {
    while (!text.empty() && IsTrimmed(text.front())) {
        text.remove_prefix(1);
    }
    return std::string(text);
}

std::string TrimRight(std::string_view text) {
    while (!text.empty() && IsTrimmed(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

std::string Trim(std::string_view text) {
    return TrimLeft(TrimRight(text));
}

std::string LeftPart(std::string_view text, std::int32_t n) {
    // Without this test a negative n would convert to a huge unsigned count and return the whole
    // text.
    if (n < 0) {
        return "";
    }
    return std::string(
        text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(n))));
}

std::string RightPart(std::string_view text, std::int32_t n) {
    if (n < 0) {
        return "";
    }
    // Clamping to the length keeps the subtraction below from wrapping when n exceeds the text.
    auto count = std::min<std::size_t>(text.size(), static_cast<std::size_t>(n));
    return std::string(text.substr(text.size() - count));
}

char UpperLetter(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char LowerLetter(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string UpperText(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        c = UpperLetter(c);
    }
    return upper;
}

std::string LowerText(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = LowerLetter(c);
    }
    return lower;
}

std::string YesNo(bool flag) {
    return flag ? "Yes" : "No";
}

std::string ShortestText(double value) {
    // Zero compares equal to -0, so the sign has to be read from its bit. It leaves early because
    // it has no leading significant digit to search for.
    if (value == 0) {
        return std::signbit(value) ? "-0" : "0";
    }
    // The fewest significant digits that read back as the value. "%.*e"
    // rounds correctly, so its digits are the nearest of each length; at a
    // power of two the interval that reads back is wider above than below,
    // and the next digits up may read back where the nearest do not.
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    char buffer[48];
    std::string digits;
    int exponent = 0;
    // Seventeen significant digits identify any double, so the search ends with digits filled for
    // every finite value. Going upward makes the first hit the shortest.
    for (int precision = 1; precision <= 17 && digits.empty(); ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, magnitude);
        const char* mark = std::strchr(buffer, 'e');
        std::string nearest;
        for (const char* p = buffer; p < mark; ++p) {
            if (*p != '.') {
                nearest += *p;
            }
        }
        const int nearestExponent = std::atoi(mark + 1);
        const std::uint64_t nearestValue = std::strtoull(nearest.c_str(), nullptr, 10);
        for (const std::uint64_t candidate : {nearestValue, nearestValue + 1}) {
            // The candidate is an integer without its point: for 12.5 at three digits it is 125
            // with exponent 1, written back as "1.25e1" for the exact comparison.
            std::string text = std::to_string(candidate);
            int e = nearestExponent;
            if (text.size() > nearest.size()) {
                // 99..9 + 1: one digit more, the exponent one up.
                text.pop_back();
                ++e;
            }
            const std::string written =
                text.substr(0, 1) + "." + text.substr(1) + "e" + std::to_string(e);
            if (std::strtod(written.c_str(), nullptr) == magnitude) {
                digits = text;
                exponent = e;
                break;
            }
        }
    }
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    const int count = static_cast<int>(digits.size());

    std::string plain;
    if (exponent >= count - 1) {
        // A whole number is written with all its digits, exact, not the
        // shortest digits padded with zeros.
        std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);
        plain = buffer;
    } else if (exponent >= 0) {
        plain = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exponent + 1));
    } else {
        // For 0.00025 the digits are "25" and the exponent is -4, so three zeros go in between.
        // The scientific form "2.5e-04" is also seven characters long, and the tie goes to plain.
        plain = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    std::string scientific = digits.substr(0, 1);
    if (count > 1) {
        scientific += "." + digits.substr(1);
    }
    const int power = exponent < 0 ? -exponent : exponent;
    scientific += exponent < 0 ? "e-" : "e+";
    // The exponent has at least two digits, as printf writes it, and this zero counts in the
    // length comparison.
    if (power < 10) {
        scientific += '0';
    }
    scientific += std::to_string(power);
    const std::string& shorter = plain.size() <= scientific.size() ? plain : scientific;
    return negative ? "-" + shorter : shorter;
}
