// The human player's turn: the turn screen and its command loop. The player
// works on one selected slot at a time; a starbase shows the ship designer,
// a ship the ship commands. Every order goes straight into the records; the
// turn ends with "EndTurn", when nothing is left to command, or when the
// options menu loads a game.
#pragma once

#include "rules/core/state.h"

#include <cstdint>

// What one call of RunHumanTurn works with; it lives only for the call.
struct TurnScreen {
    std::int16_t CurrentShip = 0; // selected slot 1..100 of the player
    std::int16_t ShownShip = 0;   // slot whose highlight and markers the map shows
    std::int16_t NavMode = 0;     // 0 destination, 1 delivery base, 2 torpedo target
    std::int16_t Zoomed = 0;      // 0 whole galaxy, 1 zoomed map
    std::int16_t ZoomCentreX = 0;
    std::int16_t ZoomCentreY = 0;
    ShipRecord Design; // the ship under construction at a starbase
    bool RedrawPanel = false;
    bool RedrawFrame = false; // with RedrawPanel: the outer frame too
    bool RedrawMap = false;
    bool RedrawDesign = false;
};

// The pod buttons of the designer: the command key, the pod letter it adds
// and how many of that letter a design may hold.
struct DesignPodLimitRecord {
    std::uint8_t Key;
    char Letter;
    int Limit;
};
// The limit for a command key; nullptr when the key is no pod key.
const DesignPodLimitRecord* DesignPodFor(std::uint8_t key);

// The whole turn of the human CurrentPlayer; returns when it is over.
void RunHumanTurn();

// Empties the design: no pods, engine 1, no booster or robot crew, no name,
// nothing loaded or switched on, in no flotilla.
void ResetDesign(ShipRecord& design);

// The slot a turn starts on: the lowest starbase, else the lowest ship in
// use; 0 when the player has nothing left.
int FirstTurnSlot(int player);

// "F-Leader": a leader gives up its flotilla; any other ship leads the
// smallest flotilla number no slot of the player uses.
void ToggleFlotillaLeader(int player, int slot);
// "F-Number": the ship follows the next higher flotilla that has a leader,
// and after the last one none. False (nothing changes) for a leader.
bool StepFlotillaNumber(int player, int slot);

// The next slot in use (starbasesOnly: the next starbase) stepping from
// `from` by +1 or -1 with wrapping; `from` itself when the search comes back.
int StepSlot(int player, int from, int step, bool starbasesOnly);
