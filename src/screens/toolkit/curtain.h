// The curtain over a human player's turn: what the others see while the
// player takes it (a remote seat's page, the hand-over between turns).
#pragma once

#include <string>

// "Player #2 is taking a turn".
std::string TurnCurtainText(int player);
// The player's own colour (a colour index of the 16-colour screen).
int TurnCurtainColour(int player);

// Tells the machine's remote seats that player's human turn runs for the life
// of the object; afterwards everyone watches again.
class SeatTurn {
  public:
    explicit SeatTurn(int player);
    ~SeatTurn();
    SeatTurn(const SeatTurn&) = delete;
    SeatTurn& operator=(const SeatTurn&) = delete;
};
