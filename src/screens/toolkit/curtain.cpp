#include "screens/toolkit/curtain.h"

#include "platform/seats.h"
#include "rules/core/state.h"

std::string TurnCurtainText(int player) {
    return "Player #" + std::to_string(player) + " is taking a turn";
}

int TurnCurtainColour(int player) {
    return PlayerColour(player);
}

SeatTurn::SeatTurn(int player) {
    SetTurnHolder(player, TurnCurtainText(player), TurnCurtainColour(player));
}

SeatTurn::~SeatTurn() {
    SetTurnHolder(0, "", 0);
}
