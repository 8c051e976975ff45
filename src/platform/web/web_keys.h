// The keys of the browser that are not text, by their DOM names, as the
// PC's BIOS codes; the page sends a key's place in this table.
#pragma once

#include <cstdint>
#include <string>

struct WebKey {
    const char* Name; // KeyboardEvent.key
    std::uint8_t Ascii;
    std::uint8_t Scan;
};

// The table's entries and their count.
const WebKey* WebKeys();
int WebKeyCount();
// The names joined by commas, in the table's order, for the page.
std::string WebKeyNames();
