/*
 * Tallies a player's ordnance slots of one kind by scanning them afresh on each call.
 */
#include "rules/orders/arsenal.h"

#include "rules/core/state.h"

int CountOrdnance(int player, int kind) {
    int n = 0;
    for (const OrdnanceRecord& o : Game.Players[player].Ordnance) {
        n += o.Kind == kind ? 1 : 0;
    }
    return n;
}
