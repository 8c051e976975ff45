// Text routines of every screen: numbers to text and back, padding, trimming,
// cutting and case. Texts are at most 255 characters; longer results are cut.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr std::size_t MaxTextLength = 255;

std::string IntToText(std::int32_t value);
// 0 when the text is not a number (see the rules on signs, "$" and range).
std::int32_t TextToInt(std::string_view text);
std::string ZeroPad(std::int32_t value, std::int32_t width);
std::string PadRight(std::string_view text, std::int32_t width);
std::string Spaces(int n);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
std::string Trim(std::string_view text);
std::string LeftPart(std::string_view text, std::int32_t n);
std::string RightPart(std::string_view text, std::int32_t n);
std::string UpperText(std::string_view text);
char LowerLetter(char c);
std::string YesNo(bool flag);
