// The game-over screen: the winner's line over a field of stars that stream
// out from the centre, one frame per clock tick, until a key is pressed.
#pragma once

#include <cstdint>
#include <string_view>

// Shown when the last starbases went down together and nobody holds one.
constexpr std::string_view NoWinnerText = "All starbases destroyed: no winner.";
constexpr int NoWinnerColour = 15;

// Runs until a key is pressed and leaves that key in the keyboard buffer.
// An empty text (nobody holds a starbase) shows NoWinnerText instead.
void ShowGameOver(std::string_view winText, int winColour);
