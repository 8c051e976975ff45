// The flotilla orders of a ship: leading a flotilla and following one.
#pragma once

// "F-Leader": a leader gives up its flotilla (its followers keep the
// number); any other ship leads the smallest flotilla number no slot of the
// player in use has.
void ToggleFlotillaLeader(int player, int slot);
// "F-Number": the ship follows the next higher flotilla that has a leader,
// and after the last one none. False when nothing changed; a leader never
// changes.
bool StepFlotillaNumber(int player, int slot);
