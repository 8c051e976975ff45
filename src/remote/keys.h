// The keys in the remote seats' links.
#pragma once

#include <string>
#include <string_view>

// 128 bits from the operating system's random source, as 32 hex digits;
// empty when the source failed.
std::string NewLinkKey();
// Compares in time that depends on the lengths alone, so that the time a
// refusal takes tells nothing of how much of a key was right.
bool KeysEqual(std::string_view a, std::string_view b);
