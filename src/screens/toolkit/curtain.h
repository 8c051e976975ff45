// The curtain that names a player: the hand-over between two humans at one
// PC, and the remote seats' privacy curtain. Drawn by the machine over the
// shown picture, never into the frame buffer.
#pragma once

#include "platform/machine.h"

#include <cstdint>
#include <string>

// The words and colour of a curtain naming the player: "Player #2" in the
// player's colour, and the corporation's name when there is one.
struct PlayerCurtainRecord {
    std::string Title;
    std::string CorpName; // empty: none yet
    std::uint32_t Rgb = 0xFFFFFF;
};
PlayerCurtainRecord PlayerCurtain(int player);

// The remote seats' privacy curtain over another player's turn: "Player #2
// is taking a turn", in the player's colour (an index of the 16 colours).
std::string TurnCurtainText(int player);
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

// The hand-over's lines: the curtain's words and how to take it away.
OverlayLines HandOverLines(int player);

// Covers the picture with the hand-over curtain until a click or a key,
// which the game never sees. A close of the window takes the curtain down
// and asks the quit question.
void HandOverTo(int player);
