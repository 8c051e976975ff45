// The whole turn of a computer-controlled corporation: starbase patching,
// purchases, the choice of an enemy to attack and the standing orders of
// every ship. Everything it knows is in the records; it keeps no memory.
#pragma once

#include <cstdint>

// Gives all orders of CurrentPlayer in one pass.
void RunComputerTurn();

// Slot of one of q's starbases chosen uniformly, or 0 when q has none.
int RandomStarBase(int q);
// Slot of q's starbase with the weakest guard of q's own warships nearby
// (with a 1 in 2 chance for one nearly as weak found later), or 0.
int WeakestStarBase(int q);
// The highest-numbered player owning a starbase within 2 of the point, or 0.
int StarBaseOwnerNear(std::int16_t x, std::int16_t y);

struct BaseRef {
    int Player = 0;
    int Slot = 0; // 0: none found
};
// The starbase of any player other than p nearest to the point and within r
// of it; the lowest player and then the lowest slot win a tie.
BaseRef NearestForeignBase(int p, std::int16_t x, std::int16_t y, int r);
