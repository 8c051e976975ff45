// Summaries of one player's fleet: counts by kind and the score. Pure passes
// over the player's 100 slots; only slots in use count.
#pragma once

#include <cstdint>

std::int16_t StarBaseCount(int player);
// Every slot in use, starbases included.
std::int16_t ShipCount(int player);
// Not a starbase, at least one working cargo pod.
std::int16_t CargoShipCount(int player);
// Not a starbase, no working cargo pod, at least one working M, L, P or W.
std::int16_t WeaponShipCount(int player);
// Money plus the worth and cargo of the ships, less what repairs would cost.
std::int32_t PlayerScore(int player);
