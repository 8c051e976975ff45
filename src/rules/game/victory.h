// The victory test run after every player turn: "Capture the Flag" ends when
// the starbases still standing all belong to one team (or to nobody).
#pragma once

#include <cstdint>
#include <string>

// True when the game is over. winner, winText and winColour are written only
// when it is over and a team still holds starbases; when nobody holds one,
// only winner is written (0) and there is no text or colour.
bool CheckVictory(std::int16_t& winner, std::string& winText, std::int16_t& winColour);
