// The ship design a starbase builds: its pods within the catalogue's limits,
// and the empty design a purchase starts the next one from.
#pragma once

#include "rules/core/state.h"

// The designer takes a pod while the design holds fewer of its letter than
// the pod catalogue's design limit: true, and the letter is appended unless
// the design already holds nine pods, which it then keeps. False (nothing
// changed) at the limit or for a letter that is no working pod.
bool AddDesignPod(ShipRecord& design, char letter);

// Empties the design: no pods, engine 1, no booster or robot crew, no name,
// nothing loaded or switched on, in no flotilla. Other fields stay.
void ResetDesign(ShipRecord& design);
