// The human player's turn: the turn screen and its command loop. The player
// works on one selected slot at a time; a starbase shows the ship designer,
// a ship the ship commands. Every order goes straight into the records; the
// turn ends with "EndTurn", when nothing is left to command, or when the
// options menu loads a game.
#pragma once

#include "rules/core/state.h"
#include "screens/turnscreen/mapview.h"

#include <cstdint>

// What one call of RunHumanTurn works with; it lives only for the call.
struct TurnScreen {
    std::int16_t CurrentShip = 0; // selected slot 1..100 of the player
    std::int16_t ShownShip = 0;   // slot whose highlight and markers the map shows
    std::int16_t NavMode = 0;     // 0 destination, 1 delivery base, 2 torpedo target
    MapView View;                 // the whole galaxy, or zoomed about a centre
    ShipRecord Design;            // the ship under construction at a starbase
    bool RedrawPanel = false;
    bool RedrawFrame = false; // with RedrawPanel: the outer frame too
    bool RedrawMap = false;
    bool RedrawDesign = false;
};

// The whole turn of the human CurrentPlayer; returns when it is over.
void RunHumanTurn();

// The slot a turn starts on: the lowest starbase, else the lowest ship in
// use; 0 when the player has nothing left.
int FirstTurnSlot(int player);

// The next slot in use (starbasesOnly: the next starbase) stepping from
// `from` by +1 or -1 with wrapping; `from` itself when the search comes back.
int StepSlot(int player, int from, int step, bool starbasesOnly);
