// Text routines of every screen: numbers to text and back, padding, trimming,
// cutting and case. Texts are at most 255 characters; longer results are cut.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr std::size_t MaxTextLength = 255;

std::string IntToText(std::int32_t value);
// Leading blanks, then an optional "+" or "-", then decimal digits, or "$"
// and hexadecimal digits. 0 when anything else follows, when there are no
// digits, or when the value does not fit in 32 bits.
std::int32_t TextToInt(std::string_view text);
std::string ZeroPad(std::int32_t value, std::int32_t width);
std::string PadRight(std::string_view text, std::int32_t width);
std::string Spaces(int n);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
std::string Trim(std::string_view text);
std::string LeftPart(std::string_view text, std::int32_t n);
std::string RightPart(std::string_view text, std::int32_t n);
// Case changes touch only the 26 letters a..z and A..Z.
char UpperLetter(char c);
char LowerLetter(char c);
std::string UpperText(std::string_view text);
std::string LowerText(std::string_view text);
std::string YesNo(bool flag);
// The shortest decimal text that reads back as the same finite double, in
// plain or exponent form, whichever is shorter (plain on a tie): the text
// std::to_chars gives, written out by hand because not every standard
// library has that overload.
std::string ShortestText(double value);
